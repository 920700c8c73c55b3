// What the window benchmarks share: a private X server and sound server,
// the game started and ended as a player's process, and the timing log the
// window host writes on request (--timing-log).
#pragma once

#include <dirent.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/launch.h"
#include "support/x_server.h"

namespace bench {

namespace fs = std::filesystem;

inline long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

inline void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The programs started here: tests/support's launcher, which keeps each
// child's output from the terminal, and its private X server.
inline test_support::XServer& x_server() {
    static test_support::XServer server;
    return server;
}
inline std::map<pid_t, std::unique_ptr<test_support::Running>>& children() {
    static std::map<pid_t, std::unique_ptr<test_support::Running>> running;
    return running;
}

// The private X server the programs started here open (":N").
inline std::string display;

inline test_support::Launch launch_of(const std::vector<std::string>& args, const fs::path& folder) {
    test_support::Launch launch(args.at(0), {args.begin() + 1, args.end()}, folder);
    launch.timeout_seconds = 0;  // each ends as the benchmark says
    if (!display.empty()) launch.environment = {"DISPLAY=" + display};
    return launch;
}

// Starts `args` in `folder` (empty: this one); reap() or server_stop()
// ends it. Its output is kept from the terminal.
inline pid_t spawn(const std::vector<std::string>& args, const fs::path& folder) {
    auto child = std::make_unique<test_support::Running>(launch_of(args, folder));
    const pid_t pid = child->pid();
    children()[pid] = std::move(child);
    return pid;
}

// Runs `args` to its end: its exit status.
inline int run(const std::vector<std::string>& args) { return test_support::launch(launch_of(args, {})).status; }

inline bool installed(const char* program) { return test_support::program_available(program); }

// Waits for a child started by spawn() and returns its peak memory in MB.
inline double reap(pid_t pid) {
    const auto child = children().find(pid);
    if (child == children().end()) return 0;
    const test_support::Outcome outcome = child->second->wait();
    children().erase(child);
    return outcome.max_rss_kb / 1024.0;
}

// What the sound server does with a sink that no stream plays to: suspend
// it after five seconds, as Debian's PulseAudio does (its default.pa loads
// module-suspend-on-idle; PipeWire's session manager does the same), or
// keep it running, as a bare server with only the null sink does.
enum class IdleSink { kSuspended, kKept };

// A PulseAudio server of our own with one null sink; -1 if none started.
inline pid_t start_pulseaudio(const fs::path& folder, IdleSink idle = IdleSink::kSuspended) {
    const std::string socket = (folder / "pulse-native").string();
    std::vector<std::string> args{"pulseaudio",
                                  "-n",
                                  "--daemonize=no",
                                  "--exit-idle-time=-1",
                                  "--use-pid-file=no",
                                  "-L",
                                  "module-null-sink sink_name=bench rate=48000",
                                  "-L",
                                  "module-native-protocol-unix auth-anonymous=1 socket=" + socket};
    if (idle == IdleSink::kSuspended) args.insert(args.end(), {"-L", "module-suspend-on-idle timeout=5"});
    const pid_t pid = spawn(args, folder);
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) sleep_s(0.05);
    if (!fs::exists(socket)) {
        kill(pid, SIGTERM);
        reap(pid);
        return -1;
    }
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    return pid;
}

// The private X server: its process, or -1 when it cannot start.
inline pid_t start_xvfb() {
    std::string why;
    if (!x_server().start(1920, 1080, why)) return -1;
    display = x_server().display_env().substr(std::string("DISPLAY=").size());
    return x_server().pid();
}

// Ends a server started here (nothing for -1).
inline void server_stop(pid_t pid) {
    if (pid <= 0) return;
    if (pid == x_server().pid()) {
        x_server().stop();
        display.clear();
        return;
    }
    kill(pid, SIGTERM);
    reap(pid);
}

// The presses of one walk: 20 crossings, two feet each.
constexpr std::size_t kWalkPresses = 40;

// The walk of 20 crossings as xdotool words, begun once "GO!" is up: one
// count is one pixel of the game's screen, `scale` pixels of the X screen.
inline std::vector<std::string> walk(int scale) {
    static constexpr int kButtons[8] = {1, 3, 3, 1, 3, 1, 1, 3};
    static constexpr int kZoneX[8] = {40, 150, 270, 150, 370, 270, 150, 270};
    std::vector<std::string> c{"xdotool"};
    int x = 208;
    for (std::size_t step = 0; step < kWalkPresses; ++step) {
        const int s = static_cast<int>(step % 8);
        if (kZoneX[s] != x) {
            for (const std::string w : {"mousemove_relative", "--"}) c.push_back(w);
            c.push_back(std::to_string((kZoneX[s] - x) * scale));
            for (const std::string w : {"0", "sleep", "0.04"}) c.push_back(w);
            x = kZoneX[s];
        }
        const std::string b = std::to_string(kButtons[s]);
        for (const std::string& w : {std::string("mousedown"), b, std::string("sleep"), std::string("0.06"),
                                     std::string("mouseup"), b, std::string("sleep"), std::string("0.04")})
            c.push_back(w);
    }
    return c;
}

// xdotool words that put the pointer in the middle of the window named by
// `pattern` (of `size`), as a player puts it there before clicking: the
// walks move it relatively, and left where the last program's walks ended
// it may lie outside a smaller window.
inline std::vector<std::string> pointer_to_middle(const std::string& pattern, std::pair<int, int> size) {
    return {"xdotool",
            "search",
            "--name",
            pattern,
            "mousemove",
            "--window",
            "%1",
            std::to_string(size.first / 2),
            std::to_string(size.second / 2)};
}

// The game as a player has it, copied into `folder`: the program, its
// window module and its data files from beside `program`.
inline void game_copy(const fs::path& program, const fs::path& folder) {
    fs::copy_file(program, folder / "quindel");
    for (const char* data : {"quindel-window.so", "quindel.FNT", "quindel.C32", "quindel.BGM"})
        if (fs::exists(program.parent_path() / data)) fs::copy_file(program.parent_path() / data, folder / data);
}

// CPU time of every thread of a process so far, in ns (the scheduler's own
// count: finer than the clock ticks of /proc/PID/stat).
inline long long task_cpu_ns(pid_t pid) {
    long long sum = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
            long long ns = 0;
            if (in >> ns) sum += ns;
        }
        closedir(dir);
    }
    return sum;
}

struct Row {
    long long retrace, virt, due, wall;
    int presented;
    long long cpu;
    unsigned long long written, consumed, starved, dropped, padded, resyncs;
    long long woke;
};

struct TimingLog {
    std::vector<Row> rows;
    // The screen's lines sent alone, by retrace: "FIRST COUNT ..." (the
    // window surface's frames).
    std::vector<std::pair<long long, std::string>> lines_sent;
    // The card let go after a rest: retrace, wall, the queue's position of
    // the next sound's first sample.
    struct Resume {
        long long retrace, wall;
        unsigned long long from;
    };
    std::vector<Resume> resumes;
    std::vector<long long> holds;                         // the retraces at which the card was held
    std::string present;                                  // how frames reach the display
    std::vector<std::pair<long long, long long>> inputs;  // retrace, wall of the press
    long long window_open = 0;
    int device_frames = 0;
    std::string card;  // which sound card: "pulse" or "sdl"
};

inline TimingLog log_read(const fs::path& path) {
    TimingLog log;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "window-open") words >> log.window_open;
        if (word == "audio-device") {
            int rate = 0;
            words >> log.device_frames >> rate >> log.card;
        }
        if (word == "present") std::getline(words >> std::ws, log.present);
        if (word == "rows") {
            long long retrace = 0;
            words >> retrace;
            std::string rest;
            std::getline(words >> std::ws, rest);
            log.lines_sent.push_back({retrace, rest});
        }
        if (word == "audio-hold") {
            long long retrace = 0;
            words >> retrace;
            log.holds.push_back(retrace);
        }
        if (word == "audio-resume") {
            TimingLog::Resume r{};
            words >> r.retrace >> r.wall >> r.from;
            log.resumes.push_back(r);
        }
        if (word == "input") {
            long long retrace = 0, wall = 0;
            words >> retrace >> wall;
            log.inputs.push_back({retrace, wall});
        }
        if (word != "retrace") continue;
        Row r{};
        words >> r.retrace >> r.virt >> r.due >> r.wall >> r.presented >> r.cpu >> r.written >> r.consumed >>
            r.starved >> r.dropped >> r.padded >> r.resyncs >> r.woke;
        log.rows.push_back(r);
    }
    return log;
}

// The first row from which the sound is steady: 5 s after the card took its
// fourth buffer. Before that come the window opening, the sound card
// starting (a sound server may take its first buffer and then nothing for a
// second or two) and the rate matching settling. rows.size() if never.
inline std::size_t steady_from(const TimingLog& log) {
    const auto& rows = log.rows;
    std::size_t playing = 0;
    while (playing < rows.size() &&
           !(log.device_frames > 0 && rows[playing].consumed >= 4ull * unsigned(log.device_frames)))
        ++playing;
    const long long steady = (playing < rows.size() ? rows[playing].wall
                              : rows.empty()        ? 0
                                                    : rows[0].wall) +
                             5'000'000'000;
    std::size_t from = 0;
    while (from < rows.size() && rows[from].wall <= steady) ++from;
    return from;
}

// The sound's delay over rows [from, to): what is queued plus the card's own
// buffer, in ms. The log gives the queue at its low point, just before a
// retrace's sound is added; between two such points it falls evenly from
// the high point (low + the sound added) to the next low point, so it is
// sampled at eight even steps across each retrace. While the card is held
// (in the beeper's rests) no sound waits in it: those retraces are left out.
inline std::vector<double> sound_delay_ms(const TimingLog& log, std::size_t from, std::size_t to) {
    const double device_ms = log.device_frames / 48.0;
    std::vector<std::pair<long long, long long>> held;  // [hold, resume)
    for (const long long h : log.holds) {
        long long until = 1LL << 62;
        for (const auto& r : log.resumes)
            if (r.retrace > h) until = std::min(until, r.retrace);
        held.push_back({h, until});
    }
    std::vector<double> depth_ms;
    for (std::size_t i = from; i + 1 < to; ++i) {
        const Row& r = log.rows[i];
        if (std::any_of(held.begin(), held.end(),
                        [&](const auto& h) { return r.retrace >= h.first && r.retrace < h.second; }))
            continue;
        const Row& next = log.rows[i + 1];
        const double low_next = double(next.written - next.consumed) / 48.0;
        const double high = double(next.written - r.consumed) / 48.0;
        for (int k = 0; k < 8; ++k) depth_ms.push_back(device_ms + high + (low_next - high) * (k + 0.5) / 8);
    }
    return depth_ms;
}

}  // namespace bench
