// The web host, a Host under run_under_host like the other two (its files,
// its sound out, its quit request and its fault guard are theirs). It
// implements:
// - virtual time paced to the page's clock, yielding to the browser while
//   the machine idles (page_sleep);
// - the screen: the bands that changed, composed onto the page's canvas;
// - the beeper through the page's audio worklet (WorkletFeed);
// - the input the page gathered for each retrace, through PendingInput
//   (the zone strip's counts come from the page, given the mouse's x).
// All of its state is in one struct, WebHost.
#include <emscripten.h>
#include <sys/stat.h>  // umask

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "display/kit.h"
#include "host/common/attempt_watch.h"
#include "host/common/output_files.h"
#include "host/common/pending_input.h"
#include "host/common/quit.h"
#include "host/common/run.h"
#include "host/common/run_file.h"
#include "host/common/text_dump.h"
#include "host/real_time/layout.h"
#include "host/real_time/pacing.h"
#include "host/real_time/run_player.h"
#include "host/real_time/screen_watch.h"
#include "host/web/page_calls.h"
#include "host/web/worklet_feed.h"
#include "machine/beeper_render.h"
#include "machine/clock.h"
#include "machine/input.h"
#include "machine/video.h"
#include "records/record_file.h"
#include "records/record_place.h"
#include "shell/entry.h"

// The record folder is the page's copy of what the browser keeps for the
// site's tabs (page/records.js): each save or look at a file there holds
// the browser's lock from a fresh copy until what was saved is stored back.
// The bodies are JavaScript, which the formatter would break.
// clang-format off
EM_ASYNC_JS(void, page_records_hold, (const char* path), { await Module.page.recordsHold(UTF8ToString(path)); })
EM_ASYNC_JS(void, page_records_release, (int wrote), { await Module.page.recordsRelease(wrote !== 0); })
// clang-format on

namespace host::web {
namespace {

// The page names no file and has no sound card of its own to mute.
constexpr HostTraits kTraits{.name = "the web host", .window = true};

// The worklet's queue swings between one and two retraces, and never holds
// more than 50 ms.
constexpr WorkletFeedLimits kSoundLimits{machine::kRetraceSamples, 2'400};
// The page keeps this folder in the browser's storage (page/records.js, kRecordsFolder).
constexpr const char* kRecordFile = "/records/quindel.SCR";

WallNs wall_now() { return static_cast<WallNs>(emscripten_get_now() * 1e6); }

struct Sound {
    bool open = false;
    std::vector<float> out;
    WorkletFeed feed{kSoundLimits};
    double written = 0;
    std::size_t capture_left = 0;  // samples the page still wants recorded
};

// A run the page plays in place of the player's input (--replay FILE),
// and what its replay proved.
struct Replay {
    RunFile run;
    std::unique_ptr<RunPlayer> player;
    AttemptWatch watch;
    // --verify FILE: as fast as the page goes, unseen and unheard, to tell
    // what the run proves before it is watched.
    bool fast = false;
};
// A check yields to the browser this often, so the page stays alive.
constexpr std::uint64_t kCheckYieldRetraces = 256;
Replay* replay = nullptr;

class WebHost final : public Host {
public:
    WebHost(const Options& options, const std::vector<char*>& program)
        : program_args_(program_args(program)),
          files_(options, true, false),
          pacer_(machine::timer_clock_hz_for(options.timer_clock)) {
        pacer_.start(wall_now(), 0);
        frame_.assign(std::size_t(machine::kScreenWidth) * machine::kScreenHeight, 0);
        // Transparent: no picture composes to it, so the first look draws all of the canvas.
        shown_.assign(frame_.size(), 0);
    }

    void before_retrace(machine::Clocks due) override {
        if (replay && replay->fast) {
            files_.sound_until(due, false);
            if (machine::retraces() % kCheckYieldRetraces == 0) page_sleep(0);
            input_deliver();
            return;
        }
        sound_produce(due);
        const Span changed = display_on_ ? compose(screen_.changed_bands()) : Span{};

        const WallNs due_wall = pacer_.due(due, wall_now());
        // Even when late, the browser gets its turn: its events come only
        // while the program yields.
        page_sleep(static_cast<double>(due_wall - wall_now()) / 1e6);

        input_deliver();
        if (!changed.empty())
            page_present(reinterpret_cast<const std::uint8_t*>(shown_.data()), changed.first * machine::kBandLines,
                         changed.end * machine::kBandLines);
        page_retrace(static_cast<double>(machine::retraces() + 1), changed.empty() ? 0 : 1);
    }

    // Timer ticks between two retraces are not slept for: each beeper change
    // carries its machine time, so it sounds at its time all the same.
    void wait_until(machine::Clocks) override {}

    void display_changed(bool on) override {
        display_on_ = on;
        if (on && !(replay && replay->fast)) {
            if (!sound_.open) sound_.open = page_sound_open() != 0;
            sound_.capture_left = static_cast<std::size_t>(page_sound_capture_wanted());
            // Virtual time starts against the page's clock from here.
            pacer_.start(wall_now(), machine::now());
        }
    }

    // Before the machine boots: the page has no threads, so the sound's
    // renderer is made here and now.
    void open_outputs() override { files_.open(program_args_); }

    // The program has returned: its last sound goes out.
    void finish() override {
        sound_produce(machine::now() + machine::retrace_period());
        if (replay) replay->watch.look();
        files_.close(machine::retraces());
    }

private:
    // Bands [first, end): what a retrace's picture puts on the canvas.
    struct Span {
        int first = 0;
        int end = 0;
        bool empty() const { return end <= first; }
    };

    // Composes the bands that may look different; the span from the first
    // to the last that came out other than shown, in one piece: each picture
    // the page draws is a frame for the browser to carry to the screen, and
    // that costs far more than the unchanged bands in between.
    Span compose(std::uint32_t bands) {
        Span span{machine::kBands, 0};
        ScreenWatch::band_runs(
            bands, [&](int band) { return band_compose(band); },
            [&](int first, int end) {
                span.first = std::min(span.first, first);
                span.end = std::max(span.end, end);
            });
        return span;
    }

    // Composes a band and brings the canvas's copy of it up to date in one
    // pass; true when it came out other than shown.
    bool band_compose(int band) {
        constexpr std::size_t kBandPixels = std::size_t(machine::kScreenWidth) * machine::kBandLines;
        machine::compose_band(frame_.data(), band);
        const std::size_t at = std::size_t(band) * kBandPixels;
        const std::uint32_t* fresh = frame_.data() + at;
        std::uint32_t* shown = shown_.data() + at;
        std::uint32_t differ = 0;
        for (std::size_t i = 0; i < kBandPixels; ++i) {
            const std::uint32_t rgba = canvas_pixel(fresh[i]);
            differ |= rgba ^ shown[i];
            shown[i] = rgba;
        }
        return differ != 0;
    }

    // 0xRRGGBB as the canvas's bytes R, G, B, A (WebAssembly is little-endian).
    static std::uint32_t canvas_pixel(std::uint32_t rgb) {
        return 0xFF000000u | (rgb & 0x00FF00u) | (rgb >> 16 & 0xFFu) | (rgb & 0xFFu) << 16;
    }

    // The sound is rendered once the page has a sound or records it; till
    // then the beeper's changes are let go.
    void sound_produce(machine::Clocks until) {
        const std::vector<float>& samples = files_.sound_until(until, sound_.open || sound_.capture_left > 0);
        if (sound_.capture_left > 0) {
            const std::size_t n = std::min(sound_.capture_left, samples.size());
            page_sound_capture(samples.data(), static_cast<int>(n));
            sound_.capture_left -= n;
        }
        if (!sound_.open || samples.empty()) return;
        PageSound state{};
        page_sound_state(&state);
        const double depth = std::max(0.0, sound_.written - state.consumed);
        sound_.out.clear();
        sound_.feed.feed(samples.data(), samples.size(), static_cast<std::size_t>(depth),
                         static_cast<std::uint64_t>(state.starved), state.running != 0, sound_.out);
        if (sound_.out.empty()) return;
        page_sound_push(sound_.out.data(), static_cast<int>(sound_.out.size()));
        sound_.written += static_cast<double>(sound_.out.size());
    }

    void input_deliver() {
        PageInput in{};
        // The zone strip's motion comes from the page, which moves the
        // player from where the mouse stands now.
        page_input_take(&in, kit.mouse_state.x);
        const Rect shown{0, 0, in.screen_width, in.screen_height};
        int cx = 0;
        int cy = 0;
        if (in.dx != 0 || in.dy != 0) scaler_.scale(in.dx, in.dy, shown, cx, cy);
        cx += in.touch_counts;
        input_.motion(cx, cy);
        // The page tells what went down since the last retrace and what is
        // held now: a click between two retraces is a press and a release.
        for (const std::uint8_t bit : {machine::kButtonLeft, machine::kButtonRight}) {
            if (in.pressed & bit) input_.button(bit, true);
            input_.button(bit, (in.buttons & bit) != 0);
        }
        if (in.shift_pressed) input_.shift(ShiftKey::kLeft, true);
        input_.shift(ShiftKey::kLeft, in.shift != 0);
        for (int i = 0; i < in.key_count && i < 16; ++i) input_.key(static_cast<std::uint16_t>(in.keys[i]));
        if (in.quit) quit_.ask();
        if (replay) {
            // The run's input, not the player's: ESC only stops it.
            for (int i = 0; i < in.key_count && i < 16; ++i)
                if (in.keys[i] == machine::kKeyEsc) quit_.ask();
            input_ = PendingInput{};
            if (!replay->player->before_retrace()) quit_.ask();
            replay->watch.look();
        } else {
            // The recording keeps the record run beside the record file.
            input_.deliver(machine::retraces() + 1, quit_.asked(), files_.recorder());
        }
        // Past the grace this ends the program: run_under_host saves the
        // records and says why, and the page hears of the end.
        quit_.before_retrace();
        if (replay && quit_.asked()) replay->player->buttons_let_go();
    }

    std::vector<std::string> program_args_;
    OutputFiles files_;
    Pacer pacer_;
    ScreenWatch screen_;
    std::vector<std::uint32_t> frame_;  // bands composed at this retrace
    std::vector<std::uint32_t> shown_;  // on the page's canvas, in its RGBA bytes
    Sound sound_;
    MouseScaler scaler_;
    PendingInput input_;
    QuitRequest quit_;
    bool display_on_ = false;
};

}  // namespace
}  // namespace host::web

extern "C" {

// What the replay of a run proved beside its claim: "replayed claimed",
// the RECORD(20) of each in ticks (0: none); empty without a replay.
EMSCRIPTEN_KEEPALIVE const char* web_replay_report() {
    static std::string text;
    text.clear();
    if (host::web::replay)
        text = std::to_string(host::web::replay->watch.best()) + " " +
               std::to_string(host::web::replay->run.claims.record);
    return text.c_str();
}

// The text screen as 25 lines (a double-width character counts once), for
// the page's own tests and benchmarks.
EMSCRIPTEN_KEEPALIVE const char* web_screen_text() {
    static std::string text;
    text.clear();
    for (int row = 0; row < machine::kTextRows; ++row) text += host::text_row_characters(row) + "\n";
    return text.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    using namespace host;
    // Emscripten's C library starts with a umask of 0777, which would make
    // the record file unreadable once it comes back from the storage.
    umask(022);
    records_place_set(web::kRecordFile);
    records_place_share({page_records_hold, page_records_release});
    // The page gives the program its own arguments only, or "--replay FILE"
    // or "--verify FILE" for a run: its argument, timer clock and records
    // are the run's, and no record is written.
    Options options;
    std::vector<char*> program(argv, argv + argc);
    static web::Replay replay;
    std::string argument;
    if (argc == 3 && (std::string(argv[1]) == "--replay" || std::string(argv[1]) == "--verify")) {
        replay.fast = std::string(argv[1]) == "--verify";
        std::string error;
        if (!run_load(argv[2], replay.run, error)) {
            page_ended(2, error.c_str());
            return 2;
        }
        replay.player = std::make_unique<RunPlayer>(replay.run.script);
        web::replay = &replay;
        records_replay_begin(replay.run.setup.records);
        options.timer_clock = replay.run.setup.timer_clock;
        argument = std::to_string(replay.run.setup.sensitivity);
        program = {argv[0], argument.data()};
    }
    const int status = run_under_host(options, web::kTraits, program, quindel_main, [&]() -> std::unique_ptr<Host> {
        return std::make_unique<web::WebHost>(options, program);
    });
    std::fflush(stdout);
    std::fflush(stderr);
    page_ended(status, "");
    return status;
}
