// The window host's timing, measured under a private X server from the
// timing log the host writes (--timing-log): CPU use while the game waits
// at "READY!" and during attempts, frame intervals, drift of virtual time
// against the wall clock and against the sound consumed, the sound queue's
// depth and underruns, and the time from start to the first frame.
//
//   bench_sdl_timing [MINUTES]     (default 1; the drift targets are per 10)
//
// Needs Xvfb and xdotool. The sound card: SDL_AUDIODRIVER as set; else a
// private PulseAudio server with a null sink (a card that plays in real
// time), when pulseaudio is installed; else SDL's dummy driver, whose clock
// is only roughly 48 kHz, so that the sound figures then tell more about
// that driver than about the host.
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/folders.h"
#include "support/launch.h"
#include "support/walk.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// A PulseAudio server of our own with one null sink; none if it did not
// start.
std::unique_ptr<test_support::Running> start_pulseaudio(const fs::path& folder) {
    const std::string socket = (folder / "pulse-native").string();
    test_support::Launch launch("pulseaudio",
                                {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                                 "module-null-sink sink_name=bench rate=48000", "-L",
                                 "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                                folder);
    launch.timeout_seconds = 0;
    auto pulse = std::make_unique<test_support::Running>(launch);
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) sleep_s(0.05);
    if (!fs::exists(socket)) return nullptr;
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    return pulse;
}

struct Row {
    long long retrace, virt, due, wall;
    int presented;
    long long cpu;
    unsigned long long written, consumed, starved, dropped, padded, resyncs;
    long long woke;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p / 100 * (v.size() - 1) + 0.5))];
}

// CPU over wall time between two wall times, from the rows.
double cpu_share(const std::vector<Row>& rows, long long from, long long to) {
    const Row* a = nullptr;
    const Row* b = nullptr;
    for (const auto& r : rows) {
        if (!a && r.wall >= from) a = &r;
        if (r.wall <= to) b = &r;
    }
    if (!a || !b || b->wall <= a->wall) return NAN;
    return 100.0 * double(b->cpu - a->cpu) / double(b->wall - a->wall);
}

void figure(const char* what, double value, const char* unit, const char* target, bool ok) {
    std::printf("  %-44s %10.3f %-4s  target %-12s %s\n", what, value, unit, target, ok ? "ok" : "MISSED");
}

}  // namespace

// How late this machine wakes a thread from a timed sleep at the retrace
// period, for telling the host's jitter from the machine's: p50 and p99 ms.
std::pair<double, double> timer_lateness() {
    std::vector<double> late;
    const long long start = now_ns();
    for (int i = 1; i <= 280; ++i) {
        const long long due = start + i * 17'722'981LL;
        const timespec t{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
        late.push_back((now_ns() - due) / 1e6);
    }
    std::sort(late.begin(), late.end());
    return {late[late.size() / 2], late[late.size() * 99 / 100]};
}

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const test_support::GameFolder folder("bench-sdl-timing");
    std::unique_ptr<test_support::Running> pulse;
    if (!std::getenv("SDL_AUDIODRIVER") && test_support::program_available("pulseaudio"))
        pulse = start_pulseaudio(folder.path());
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

    test_support::XServer x;
    std::string why;
    if (!x.start(1600, 1200, why)) {
        std::fprintf(stderr, "bench_sdl_timing: cannot start Xvfb: %s\n", why.c_str());
        return 1;
    }
    const auto run = [&x](const std::vector<std::string>& command) { x.run(command); };
    const long long started = now_ns();
    test_support::Launch launch = folder.game_launch({"--scale", "1", "--timing-log", "timing.log"});
    launch.environment.push_back(x.display_env());
    launch.timeout_seconds = 0;
    test_support::Running game(launch);
    run({"xdotool", "search", "--sync", "--name", "^Quindel"});
    sleep_s(0.3);
    run({"xdotool", "click", "1"});  // the window takes the mouse
    // SHIFT held at the start skips the opening picture: then READY!.
    run({"xdotool", "keydown", "shift"});
    sleep_s(1.5);
    run({"xdotool", "keyup", "shift"});
    const double idle_s = std::max(10.0, minutes * 60 * 0.3);
    sleep_s(1.0);
    const long long ready_from = now_ns();
    sleep_s(idle_s);
    const long long ready_to = now_ns();
    std::vector<std::pair<long long, long long>> attempts;
    const auto end = started + static_cast<long long>(minutes * 60e9);
    while (now_ns() < end || attempts.empty()) {
        run({"xdotool", "click", "1"});  // READY! -> countdown
        sleep_s(3.6);
        const long long a = now_ns();
        run(test_support::walk_xdotool(40));
        attempts.push_back({a, now_ns()});
        sleep_s(4.0);                    // results and their song
        run({"xdotool", "click", "1"});  // back to READY!
        sleep_s(0.5);
    }
    game.signal(SIGTERM);
    game.wait();
    x.stop();
    if (pulse) {
        pulse->signal(SIGTERM);
        pulse->wait();
    }

    std::ifstream log(folder / "timing.log");
    std::vector<Row> rows;
    long long window_open = 0;
    for (std::string line; std::getline(log, line);) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "window-open") in >> window_open;
        if (word != "retrace") continue;
        Row r{};
        in >> r.retrace >> r.virt >> r.due >> r.wall >> r.presented >> r.cpu >> r.written >> r.consumed >>
            r.starved >> r.dropped >> r.padded >> r.resyncs >> r.woke;
        rows.push_back(r);
    }
    if (rows.size() < 100) {
        std::fprintf(stderr, "bench_sdl_timing: the game ran too briefly (%zu retraces)\n", rows.size());
        return 1;
    }

    // Frame intervals: between frames shown at two retraces in a row (a
    // retrace whose picture did not change shows nothing new).
    std::vector<double> intervals;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].presented && rows[i - 1].presented && rows[i].retrace == rows[i - 1].retrace + 1)
            intervals.push_back((rows[i].wall - rows[i - 1].wall) / 1e6);
    long long first_frame = 0;
    for (const auto& r : rows)
        if (r.presented) {
            first_frame = r.wall;
            break;
        }
    // Skip the first seconds: the window is just opening, the sound card
    // starting.
    const Row& a = *std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.wall > rows[0].wall + 5'000'000'000; });
    const Row& b = rows.back();
    const double span_s = (b.wall - a.wall) / 1e9;
    const double per_10min = 600.0 / span_s;
    // Virtual time against the wall clock: the slope of their difference,
    // taken when each retrace's sleep ended (the time a frame then takes to
    // show differs between the phases of the game; it is no drift).
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
    for (const auto& r : rows) {
        if (r.wall < a.wall) continue;
        const double x = (r.woke - a.woke) / 1e9, y = ((r.woke - a.woke) - (r.virt - a.virt)) / 1e6;
        sx += x, sy += y, sxx += x * x, sxy += x * y, n += 1;
    }
    const double wall_drift_ms = (n * sxy - sx * sy) / (n * sxx - sx * sx) * 600.0;
    // Sound against the picture: how the sound's delay (the queue) moved
    // from the first ten seconds to the last ten.
    std::vector<double> depth_ms;
    double early = 0, late = 0, early_n = 0, late_n = 0;
    for (const auto& r : rows) {
        if (r.wall < a.wall) continue;
        const double d = double(r.written - r.consumed) / 48.0;
        depth_ms.push_back(d);
        if (r.wall < a.wall + 10'000'000'000) early += d, early_n += 1;
        if (r.wall > b.wall - 10'000'000'000) late += d, late_n += 1;
    }
    const double sound_drift_ms = (late / late_n - early / early_n) * per_10min;
    double attempt_cpu = 0, attempt_wall = 0;
    for (const auto& [from, to] : attempts) {
        const double share = cpu_share(rows, from, to);
        if (!std::isnan(share)) {
            attempt_cpu += share * (to - from);
            attempt_wall += to - from;
        }
    }
    const double p1 = percentile(intervals, 1), p50 = percentile(intervals, 50), p99 = percentile(intervals, 99);
    const double ready_cpu = cpu_share(rows, ready_from, ready_to);

    std::printf("bench_sdl_timing: %.1f s of play, %zu retraces, %zu attempts, sound driver %s\n",
                (b.wall - rows[0].wall) / 1e9, rows.size(), attempts.size(), std::getenv("SDL_AUDIODRIVER"));
    figure("CPU while waiting at READY!", ready_cpu, "%", "< 3", ready_cpu < 3);
    figure("CPU during attempts", attempt_cpu / attempt_wall, "%", "< 10", attempt_cpu / attempt_wall < 10);
    const auto [timer50, timer99] = timer_lateness();
    std::printf("  (frames shown at consecutive retraces: %zu; this machine wakes a timed sleep\n"
                "   %.3f ms late at the median, %.3f ms at the 99th percentile)\n",
                intervals.size(), timer50, timer99);
    figure("frame interval, median", p50, "ms", "17.72", std::fabs(p50 - 17.72) < 0.1);
    figure("frame interval, 1st percentile", p1, "ms", "> 17.22", p1 > 17.22);
    figure("frame interval, 99th percentile", p99, "ms", "< 18.22", p99 < 18.22);
    figure("virtual time - wall clock, per 10 min", wall_drift_ms, "ms", "|x| < 1", std::fabs(wall_drift_ms) < 1);
    figure("sound delay change, per 10 min", sound_drift_ms, "ms", "|x| < 1", std::fabs(sound_drift_ms) < 1);
    std::printf("  (the sound card consumed %.1f Hz against 48000)\n", (b.consumed - a.consumed) / span_s);
    figure("sound queued, median", percentile(depth_ms, 50), "ms", "< 50", percentile(depth_ms, 50) < 50);
    figure("sound queued, max", percentile(depth_ms, 100), "ms", "< 50", percentile(depth_ms, 100) < 50);
    const double starved_ms = double(b.starved - a.starved) / 48.0;
    figure("sound card starved (level held)", starved_ms, "ms", "0", starved_ms == 0);
    std::printf("  (queue corrections: %.1f ms added, %.1f ms left out; %llu resyncs)\n",
                double(b.padded - a.padded) / 48.0, double(b.dropped - a.dropped) / 48.0, b.resyncs);
    const double first_ms = (first_frame - started) / 1e6;
    figure("start to first frame", first_ms, "ms", "< 200", first_ms < 200);
    std::printf("  (window open after %.1f ms)\n", (window_open - started) / 1e6);
    return 0;
}
