// The SDL host's run and its side of the machine's clock: before every
// retrace it shows the frame the program has just drawn, makes the sound up
// to that retrace, sleeps until the retrace is due on the wall clock
// (handling window events meanwhile), then gives the machine the input.
#include <time.h>

#include <cerrno>

#include "host/common/volume.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/x11_wait.h"
#include "host/sdl/x11_watch.h"
#include "machine/input.h"

namespace host::sdl {
namespace {

constexpr HostTraits kTraits{.name = "the window host", .window = true, .sound_card = true, .timing_log = true};
// Below this, the last stretch of a sleep is one exact timed sleep rather
// than a wait for window events (whose timeout is in whole milliseconds).
constexpr WallNs kFineSleepNs = 2'000'000;

WallNs cpu_now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<WallNs>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

WallNs wall_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<WallNs>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

SdlHost::SdlHost(const Options& options, std::vector<std::string> program_args, const Script* replay)
    : options_(options),
      program_args_(std::move(program_args)),
      pacer_(machine::timer_clock_hz_for(options.timer_clock)),
      replay_(replay ? std::make_unique<RunPlayer>(*replay) : nullptr),
      files_(options, !options.mute) {
    started_ = wall_now();
    pacer_.start(started_, 0);
    // The card plays at the chosen volume (the WAV file keeps its own).
    audio_.card_gain = volume_gain(options_.volume < 0 ? kDefaultVolume : options_.volume);
    if (options_.skip_opening) input_.shift_hold_until(kSkipOpeningRetraces);
}

SdlHost::~SdlHost() {
    window_close();
    audio_close();
    // SDL's own ending talks to the display once more: not to a lost one.
    if (!display_lost_) SDL_Quit();
}

void SdlHost::open_outputs() {
    files_.open(program_args_);
    timing_ = TimingLog(files_.timing_log());
    timing_.start(started_, pacer_.timer_hz());
}

void SdlHost::finish() {
    audio_produce(machine::now() + machine::retrace_period());
    timing_.moment("end", wall_now());
    files_.close(machine::retraces());
    if (display_lost_)
        throw HostExit(1, "the window was lost (" + display_loss_ + "); the game ended and kept its records");
}

void SdlHost::display_changed(bool on) {
    if (on) {
        window_open();
        // The sound card after the first frame: connecting to a sound
        // server can take longer than everything else the window needs.
        audio_.open_pending = true;
    } else {
        audio_.open_pending = false;
        window_close();
    }
}

void SdlHost::sleep_until(WallNs when) {
    for (;;) {
        const WallNs remain = when - wall_now();
        if (remain <= 0) break;
        if (win_.x_display && !display_check()) {
            if (x11_wait(win_.x_display, when)) events_handle();
        } else if (video_ready_ && remain > kFineSleepNs) {
            SDL_Event event;
            const int ms = static_cast<int>((remain - kFineSleepNs / 2) / 1'000'000);
            if (SDL_WaitEventTimeout(&event, ms)) handle_event(event);
        } else {
            timespec t{static_cast<time_t>(when / 1'000'000'000), static_cast<long>(when % 1'000'000'000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
            }
        }
    }
    events_handle();
}

void SdlHost::events_handle() {
    if (!video_ready_ || display_lost_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(event);
}

bool SdlHost::display_check() {
    if (!display_lost_ && x11_display_lost(display_loss_)) {
        display_lost_ = true;
        quit_.ask();
    }
    return display_lost_;
}

void SdlHost::before_retrace(machine::Clocks due) {
    display_check();
    // A game asked to quit is not paced any more: whatever it still waits
    // for (the opening's song, a jingle) passes at once in virtual time, as
    // in the headless host, so it ends within moments. Nothing is shown or
    // heard meanwhile.
    const bool hurry = quit_.asked();

    // The program has done all it does for the last retrace: its frame is
    // shown now, as the PC-98's beam showed in the same frame what the
    // program drew (with vsync, at the next refresh).
    bool presented = false;
    if (win_.window && !hurry && !display_lost_) {
        window_notice_expire();
        window_compose();
        presented = window_present();
    }
    const WallNs shown = wall_now();
    if (audio_.open_pending && !hurry) {
        audio_.open_pending = false;
        audio_open();
    }
    // Nothing can change the beeper before `due` any more: its sound up to
    // there is final and goes to the card now, a retrace ahead.
    audio_produce(due);

    WallNs due_wall = wall_now();
    if (hurry) {
        audio_pause();
        events_handle();
    } else {
        due_wall = pacer_.due(due, due_wall);
        sleep_until(due_wall);
    }
    const WallNs woke = wall_now();
    cushion_trim();

    display_check();
    const std::uint64_t retrace = machine::retraces() + 1;
    if (replay_) {
        // A replay plays the run's input; the player's mouse and keys only
        // stop it (ESC, closing the window).
        input_ = PendingInput{};
        if (!replay_->before_retrace()) quit_.ask();
    } else {
        input_.deliver(retrace, quit_.asked(), files_.recorder());
    }
    quit_.before_retrace();
    if (replay_ && quit_.asked()) replay_->buttons_let_go();
    if (timing_.kept()) {
        if (press_wall_ != 0) timing_.input(retrace, press_wall_);
        timing_line(due, due_wall, woke, presented, shown);
    }
    press_wall_ = 0;
}

// Timer ticks between two retraces are not slept for: all they do is change
// the beeper, and each change is stamped with its machine time, so it sounds
// at its time all the same. Only retraces are shown and take input.
void SdlHost::wait_until(machine::Clocks) {}

void SdlHost::timing_line(machine::Clocks due, WallNs due_wall, WallNs woke, bool presented, WallNs shown) {
    const AudioQueue* q = audio_.feed.queue();
    timing_.retrace({machine::retraces() + 1, clocks_to_ns(due, pacer_.timer_hz()), due_wall, shown, presented,
                     cpu_now(), q ? q->written() : 0, q ? q->consumed() : 0, q ? q->starved() : 0,
                     audio_.feed.dropped(), audio_.feed.padded(), pacer_.resyncs(), woke});
}

int run(const Options& options, std::vector<char*>& program, Entry entry, const Script* replay) {
    // SIGINT, SIGTERM and SIGHUP become the quit request (run_under_host),
    // not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return run_under_host(options, kTraits, program, entry, [&]() -> std::unique_ptr<Host> {
        return std::make_unique<SdlHost>(options, program_args(program), replay);
    });
}

}  // namespace host::sdl
