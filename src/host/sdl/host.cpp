// The SDL host's run and its side of the machine's clock: before every
// retrace it makes the sound up to that retrace, composes the frame, sleeps
// until the retrace is due on the wall clock (handling window events
// meanwhile), then gives the machine the input and shows the frame.
#include <time.h>

#include <cerrno>

#include "host/common/quit_signals.h"
#include "host/sdl/sdl_host.h"
#include "machine/input.h"

namespace host::sdl {
namespace {

// Retraces that a program asked to end may take before it counts as hung
// (the headless host allows the same).
constexpr std::uint64_t kQuitGrace = 36'000;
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

SdlHost::SdlHost(const Options& options, std::vector<std::string> program_args)
    : options_(options),
      program_args_(std::move(program_args)),
      pacer_(machine::timer_clock_hz_for(options.timer_clock)) {
    started_ = wall_now();
    pacer_.start(started_, 0);
    if (!options_.mute || !options_.wav.empty())
        audio_.renderer = std::make_unique<machine::BeeperRenderer>(pacer_.timer_hz());
}

SdlHost::~SdlHost() {
    window_close();
    audio_close();
    if (timing_) std::fclose(timing_);
    SDL_Quit();
}

void SdlHost::open_outputs() {
    if (!options_.wav.empty() && !audio_.wav.open(options_.wav, machine::kSampleRate))
        throw HostExit(2, options_.wav + ": cannot write the WAV file");
    if (!options_.beeper_log.empty()) {
        audio_.beeper_log.open(options_.beeper_log, std::ios::binary | std::ios::trunc);
        if (!audio_.beeper_log)
            throw HostExit(2, options_.beeper_log + ": cannot write the beeper log");
    }
    if (!options_.record_input.empty()) {
        record_file_.open(options_.record_input, std::ios::binary | std::ios::trunc);
        if (!record_file_)
            throw HostExit(2, options_.record_input + ": cannot write the input record");
        recorder_ = std::make_unique<InputRecorder>(record_file_);
        recorder_->header(program_args_, options_.timer_clock == machine::TimerClock::k1_9968MHz);
    }
    if (!options_.timing_log.empty()) {
        timing_ = std::fopen(options_.timing_log.c_str(), "w");
        if (!timing_) throw HostExit(2, options_.timing_log + ": cannot write the timing log");
        std::fprintf(timing_,
                     "# quindel timing log; times in ns of the monotonic clock\n"
                     "start %lld timer_hz %u\n"
                     "# retrace N virtual_ns due_ns wall_ns presented cpu_ns "
                     "audio_written audio_consumed audio_starved audio_dropped audio_padded resyncs woke_ns\n"
                     "# (wall_ns: after the frame was shown; woke_ns: when the sleep ended)\n",
                     static_cast<long long>(started_), pacer_.timer_hz());
    }
}

void SdlHost::finish() {
    audio_produce(machine::now() + machine::retrace_period());
    if (recorder_) {
        recorder_->finish(machine::retraces());
        record_file_.close();
        if (!record_file_) throw HostExit(2, options_.record_input + ": cannot write the input record");
    }
    if (audio_.wav.is_open() && !audio_.wav.close())
        throw HostExit(2, options_.wav + ": cannot write the WAV file");
    if (audio_.beeper_log.is_open()) {
        audio_.beeper_log.close();
        if (!audio_.beeper_log) throw HostExit(2, options_.beeper_log + ": cannot write the beeper log");
    }
    if (timing_) {
        std::fprintf(timing_, "end %lld\n", static_cast<long long>(wall_now()));
        const bool ok = std::fclose(timing_) == 0;
        timing_ = nullptr;
        if (!ok) throw HostExit(2, options_.timing_log + ": cannot write the timing log");
    }
}

void SdlHost::display_changed(bool on) {
    if (on) {
        window_open();
        audio_open();
    } else {
        window_close();
    }
}

void SdlHost::sleep_until(WallNs when) {
    for (;;) {
        const WallNs remain = when - wall_now();
        if (remain <= 0) break;
        if (video_ready_ && remain > kFineSleepNs) {
            SDL_Event event;
            const int ms = static_cast<int>((remain - kFineSleepNs / 2) / 1'000'000);
            if (SDL_WaitEventTimeout(&event, ms)) handle_event(event);
        } else {
            timespec t{static_cast<time_t>(when / 1'000'000'000), static_cast<long>(when % 1'000'000'000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
            }
        }
    }
    if (video_ready_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle_event(event);
    }
}

void SdlHost::before_retrace(machine::Clocks due) {
    // Nothing can change the beeper before `due` any more: its sound up to
    // there is final and goes to the card now, a retrace ahead.
    audio_produce(due);
    if (win_.window) window_compose();

    const WallNs due_wall = pacer_.due(due, wall_now());
    sleep_until(due_wall);
    const WallNs woke = wall_now();

    if (quit_signal_received()) quit_requested_ = true;
    input_deliver(machine::retraces() + 1);
    if (quit_requested_) {
        if (++quit_retraces_ > kQuitGrace)
            throw HostExit(2, "the program did not end within " + std::to_string(kQuitGrace) +
                                  " retraces of being asked to");
        if (machine::key_input_idle()) machine::key_type(machine::kKeyEsc);
    }
    bool presented = false;
    if (win_.window) {
        presented = win_.needs_present;
        window_present();
    }
    if (timing_) timing_line(due, due_wall, woke, presented);
}

// Timer ticks between two retraces are not slept for: all they do is change
// the beeper, and each change is stamped with its machine time, so it sounds
// at its time all the same. Only retraces are shown and take input.
void SdlHost::wait_until(machine::Clocks) {}

void SdlHost::timing_line(machine::Clocks due, WallNs due_wall, WallNs woke, bool presented) {
    const AudioQueue* q = audio_.queue.get();
    std::fprintf(timing_, "retrace %llu %lld %lld %lld %d %lld %llu %llu %llu %llu %llu %llu %lld\n",
                 static_cast<unsigned long long>(machine::retraces() + 1),
                 static_cast<long long>(clocks_to_ns(due, pacer_.timer_hz())),
                 static_cast<long long>(due_wall), static_cast<long long>(wall_now()),
                 presented ? 1 : 0, static_cast<long long>(cpu_now()),
                 static_cast<unsigned long long>(q ? q->written() : 0),
                 static_cast<unsigned long long>(q ? q->consumed() : 0),
                 static_cast<unsigned long long>(q ? q->starved() : 0),
                 static_cast<unsigned long long>(audio_.dropped),
                 static_cast<unsigned long long>(audio_.padded),
                 static_cast<unsigned long long>(pacer_.resyncs()), static_cast<long long>(woke));
}

int run(const Options& options, std::vector<char*>& program, Entry entry) {
    // SIGINT stays the game's (it ignores Ctrl-C while it runs); SIGTERM and
    // SIGHUP become the quit request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::vector<std::string> args;
    for (std::size_t i = 1; i < program.size(); ++i) args.emplace_back(program[i]);

    int status = 0;
    try {
        SdlHost host(options, std::move(args));
        host.open_outputs();
        machine::boot(options.timer_clock, &host);
        quit_signals_install();
        try {
            std::vector<char*> argv = program;
            argv.push_back(nullptr);
            status = entry(static_cast<int>(program.size()), argv.data());
        } catch (const HostExit&) {
            machine::boot(options.timer_clock, nullptr);
            throw;
        }
        host.finish();
        machine::boot(options.timer_clock, nullptr);
    } catch (const HostExit& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "quindel: %s\n", e.what());
        return e.status;
    }
    return status;
}

}  // namespace host::sdl
