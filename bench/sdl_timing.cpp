// The window host measured from outside, as a player runs it, under a
// private X server: CPU (the game's own and the X server's) in the opening,
// at "READY!" and during attempts, at scale 1, scale 2 and fullscreen, as a
// ratio to the floor program (bench/floor: the least a program can do that
// shows frames at 56.42 Hz, with a sound card playing); the time from an
// input event to the frame that shows its step; frame intervals; the
// sound's delay (queue and device buffer, sampled evenly in time); peak
// memory; the time from start to the first frame. Every figure is taken in
// several runs and printed as min / median / max; the verdict is the median's.
//
//   bench_sdl_timing [RUNS [PROGRAM]]     (default 5 runs of this build's game)
//
// Needs Xvfb and xdotool. The sound card: SDL_AUDIODRIVER as set; else a
// private PulseAudio server with a null sink (a card that plays in real
// time), when pulseaudio is installed; else SDL's dummy driver, whose clock
// is only roughly 48 kHz, so that the sound figures then tell more about
// that driver than about the host. (How the delay and the virtual clock
// hold over ten minutes: bench_sound_drift.)
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "spread.h"
#include "x_session.h"

namespace fs = std::filesystem;

using namespace bench;

namespace {

int short_walks = 0;  // runs left out because the game missed presses of a walk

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


pid_t xvfb_pid = -1;
pid_t pulse_pid = -1;  // the sound server, when one of our own runs

// CPU of a process, the X server and the sound server over a stretch of
// wall time, as a share of that wall time in %; `sound` is the sound
// server's part of it.
struct CpuMeter {
    pid_t pid;
    long long wall0 = 0, own0 = 0, x0 = 0, sound0 = 0;
    double sound = 0;
    void start() {
        wall0 = now_ns();
        own0 = task_cpu_ns(pid);
        x0 = task_cpu_ns(xvfb_pid);
        sound0 = pulse_pid > 0 ? task_cpu_ns(pulse_pid) : 0;
    }
    double stop() {
        const double wall = double(now_ns() - wall0);
        const long long sound_ns = pulse_pid > 0 ? task_cpu_ns(pulse_pid) - sound0 : 0;
        sound = 100.0 * double(sound_ns) / wall;
        const long long cpu = task_cpu_ns(pid) - own0 + task_cpu_ns(xvfb_pid) - x0 + sound_ns;
        return 100.0 * double(cpu) / wall;
    }
};

double measure_for(CpuMeter& meter, double seconds) {
    meter.start();
    sleep_s(seconds);
    return meter.stop();
}

// The size of the X window named by `pattern` as the X server has it.
std::pair<int, int> x_window_size(const std::string& pattern) {
    const fs::path out = fs::temp_directory_path() / ("quindel-bench-geometry-" + std::to_string(getpid()));
    run({"sh", "-c", "xdotool search --name '" + pattern + "' getwindowgeometry > '" + out.string() + "'"});
    std::ifstream in(out);
    int w = 0, h = 0;
    for (std::string word; in >> word;)
        if (word == "Geometry:" && in >> word) std::sscanf(word.c_str(), "%dx%d", &w, &h);
    fs::remove(out);
    return {w, h};
}

// The X window's size must be what the configuration asks of it (the whole
// screen when fullscreen) before anything is measured.
void size_check(const std::string& who, const std::string& pattern, std::pair<int, int> wanted) {
    std::pair<int, int> got{};
    for (int i = 0; i < 40 && (got = x_window_size(pattern)) != wanted; ++i) sleep_s(0.05);
    if (got == wanted) return;
    std::fprintf(stderr, "bench_sdl_timing: %s's window is %dx%d, not %dx%d\n", who.c_str(), got.first, got.second,
                 wanted.first, wanted.second);
    std::exit(1);
}


struct Config {
    const char* name;
    std::vector<std::string> args;  // for both the game and the floor
    int scale;                      // the game's screen pixel in X pixels
    std::pair<int, int> window;     // the X window's size
};

// The floor program in one configuration: its CPU with frames and idle,
// and its peak memory.
struct FloorRun {
    double frames_cpu = NAN, idle_cpu = NAN, peak_mb = NAN;
    double idle_sound = NAN;                       // the sound server's part of idle_cpu
    double interval_p1 = NAN, interval_p99 = NAN;  // of its frames, in ms
    double first_frame_ms = NAN;                   // from its start
};

fs::path floor_program;
fs::path game_folder;
// The sound card's thread costs a fraction of its later share for the first
// three seconds or so after it opens (the sound server is still setting the
// stream up): the floor is measured after that, as the game is.
constexpr double kFloorSettleS = 4.5;
// A still picture costs 2 to 3 % of a core, most of it the sound card's
// thread, whose share wanders from second to second: it is measured over
// this long, the floor's and the game's alike.
constexpr double kStillS = 6.0;

FloorRun floor_run(const Config& config, double seconds) {
    FloorRun r;
    for (const bool idle : {false, true}) {
        std::vector<std::string> args{floor_program.string()};
        args.insert(args.end(), config.args.begin(), config.args.end());
        const fs::path log_path = game_folder / "floor.log";
        if (idle) args.push_back("--idle");
        else args.insert(args.end(), {"--log", log_path.string()});
        args.push_back(std::to_string(seconds + kFloorSettleS + 1.5));
        const long long started = now_ns();
        const pid_t pid = spawn(args, {});
        run({"xdotool", "search", "--sync", "--name", "^floor$"});
        size_check("the floor", "^floor$", config.window);
        run(pointer_to_middle("^floor$", config.window));
        sleep_s(kFloorSettleS);
        CpuMeter meter{pid};
        // Its frames come while the X server takes the same walk of mouse
        // input as in the game's attempts, which the X server's share of
        // the game's figure includes.
        const pid_t walker = idle ? -1 : spawn(walk(config.scale), {});
        const double cpu = measure_for(meter, seconds);
        if (walker > 0) reap(walker);
        (idle ? r.idle_cpu : r.frames_cpu) = cpu;
        if (idle) r.idle_sound = meter.sound;
        const double peak = reap(pid);
        r.peak_mb = std::isnan(r.peak_mb) ? peak : std::max(r.peak_mb, peak);
        if (idle) continue;
        std::ifstream log(log_path);
        std::vector<double> intervals;
        long long last = 0;
        // (The first frame is shown before the sound card opens, the others
        // at retraces: the first interval is not one.)
        for (long long t = 0, n = 0; log >> t; last = t, ++n) {
            if (n == 0) r.first_frame_ms = (t - started) / 1e6;
            if (n >= 2) intervals.push_back((t - last) / 1e6);
        }
        r.interval_p1 = bench::percentile(intervals, 1);
        r.interval_p99 = bench::percentile(intervals, 99);
    }
    return r;
}


// The changed-rows floor: the lines the game sent in its first attempt,
// retrace by retrace, sent the same way with no game behind them, while the
// X server takes the same walk of mouse input. CPU in %.
double rows_floor_run(const Config& config, const std::vector<std::string>& lines, double seconds) {
    const fs::path rows_path = game_folder / "rows.txt";
    {
        std::ofstream out(rows_path);
        for (const auto& l : lines) out << l << "\n";
    }
    std::vector<std::string> args{floor_program.string()};
    args.insert(args.end(), config.args.begin(), config.args.end());
    args.insert(args.end(), {"--rows", rows_path.string(), std::to_string(seconds + kFloorSettleS + 1.5)});
    const pid_t pid = spawn(args, {});
    run({"xdotool", "search", "--sync", "--name", "^floor$"});
    size_check("the changed-rows floor", "^floor$", config.window);
    run(pointer_to_middle("^floor$", config.window));
    sleep_s(kFloorSettleS);
    CpuMeter meter{pid};
    const pid_t walker = spawn(walk(config.scale), {});
    const double cpu = measure_for(meter, seconds);
    waitpid(walker, nullptr, 0);
    reap(pid);
    return cpu;
}

// When the first sample of each sound after a rest reached the card, in ms
// after the retrace that queued it, plus the card's own buffer: the delay
// that sound had (the steady delay is the queue's depth plus that buffer).
std::vector<double> after_rest_ms(const TimingLog& log) {
    std::vector<double> delays;
    const double device_ms = log.device_frames / 48.0;
    for (const auto& resume : log.resumes) {
        for (std::size_t i = 1; i < log.rows.size(); ++i) {
            const Row& r = log.rows[i];
            const Row& before = log.rows[i - 1];
            if (r.retrace < resume.retrace || r.consumed <= resume.from) continue;
            // Between two looks the card took its samples evenly enough.
            const double start = double(std::max(before.woke, resume.wall));
            const double part = before.consumed >= resume.from
                                    ? 0.0
                                    : double(resume.from - before.consumed) / double(r.consumed - before.consumed);
            const double reached = start + part * (double(r.woke) - start);
            delays.push_back((reached - double(resume.wall)) / 1e6 + device_ms);
            break;
        }
    }
    return delays;
}

// One run of the game in one configuration.
struct GameRun {
    double opening_cpu = NAN, ready_cpu = NAN, attempt_cpu = NAN, peak_mb = NAN;
    double ready_sound = NAN;             // the sound server's part of ready_cpu
    double rows_floor_cpu = NAN;          // the changed-rows floor's, after this run
    std::vector<std::string> lines_sent;  // per retrace of the first attempt
    std::string present;
    std::string card;                   // the sound card it played through
    std::vector<double> after_rest_ms;  // first sample after each rest
    double steady_delay_ms = NAN;       // the sound's delay once steady, median
    double first_frame_ms = NAN;
    std::vector<double> latency_ms;  // press to the frame that shows its step
    // The timing figures (scale 1 only).
    double interval_p1 = NAN, interval_p50 = NAN, interval_p99 = NAN;
    double sound_median_ms = NAN, sound_max_ms = NAN, starved_ms = NAN;
    bool ok = false;
};


GameRun game_run(const Config& config, bool with_opening, int attempt_count) {
    GameRun g;
    const fs::path log_path = game_folder / "timing.log";
    fs::remove(log_path);
    std::vector<std::string> args{(game_folder / "quindel").string()};
    args.insert(args.end(), config.args.begin(), config.args.end());
    for (const std::string a : {"--timing-log", "timing.log"}) args.push_back(a);
    const long long started = now_ns();
    const pid_t game = spawn(args, game_folder);
    run({"xdotool", "search", "--sync", "--name", "^Quindel"});
    size_check("the game", "^Quindel", config.window);
    sleep_s(0.3);
    run(pointer_to_middle("^Quindel", config.window));
    run({"xdotool", "click", "1"});  // the window takes the mouse
    CpuMeter meter{game};
    if (with_opening) {
        // The picture and song 1 (12.3 s); measured once its text is up
        // and the sound card has settled.
        sleep_s(std::max(0.0, kFloorSettleS - (now_ns() - started) / 1e9));
        g.opening_cpu = measure_for(meter, 4.0);
        sleep_s(std::max(0.0, 14.0 - (now_ns() - started) / 1e9));
    } else {
        // SHIFT held at the start skips the opening picture: then READY!.
        run({"xdotool", "keydown", "shift"});
        sleep_s(1.2);
        run({"xdotool", "keyup", "shift"});
        // Measured once the sound card has settled, as the floor is.
        sleep_s(std::max(0.5, kFloorSettleS - (now_ns() - started) / 1e9));
    }
    g.ready_cpu = measure_for(meter, kStillS);
    g.ready_sound = meter.sound;
    std::vector<std::pair<long long, long long>> walks;
    double attempt_cpu = 0, attempt_wall = 0;
    for (int i = 0; i < attempt_count; ++i) {
        run({"xdotool", "click", "1"});  // READY! -> countdown
        sleep_s(3.6);
        meter.start();
        const long long a = now_ns();
        run(walk(config.scale));
        const long long b = now_ns();
        attempt_cpu += meter.stop() * double(b - a);
        attempt_wall += double(b - a);
        walks.push_back({a, b});
        sleep_s(4.0);                    // results and their song
        run({"xdotool", "click", "1"});  // back to READY!
        sleep_s(0.5);
    }
    g.attempt_cpu = attempt_cpu / attempt_wall;
    kill(game, SIGTERM);
    g.peak_mb = reap(game);

    const TimingLog log = log_read(log_path);
    const auto& rows = log.rows;
    if (rows.size() < 100) return g;
    g.ok = true;
    g.present = log.present;
    g.card = log.card;
    // The lines sent at each retrace of the first walk, for the floor.
    // (With each, whether the card played then: 0 where it was held.)
    if (!walks.empty()) {
        std::map<long long, std::string> sent(log.lines_sent.begin(), log.lines_sent.end());
        std::map<long long, bool> playing;  // from each hold or resume on
        for (const long long h : log.holds) playing[h] = false;
        for (const auto& r : log.resumes) playing[r.retrace] = true;
        for (const auto& r : rows)
            if (r.wall >= walks[0].first && r.wall <= walks[0].second) {
                const auto found = sent.find(r.retrace);
                const auto state = playing.upper_bound(r.retrace);
                const bool plays = state == playing.begin() || std::prev(state)->second;
                g.lines_sent.push_back(std::string(plays ? "1" : "0") + " " +
                                       (found == sent.end() ? "" : found->second));
            }
    }
    g.after_rest_ms = after_rest_ms(log);
    {
        const std::size_t from = bench::steady_from(log);
        if (from < rows.size())
            g.steady_delay_ms = bench::percentile(bench::sound_delay_ms(log, from, rows.size()), 50);
    }
    for (const auto& r : rows)
        if (r.presented) {
            g.first_frame_ms = (r.wall - started) / 1e6;
            break;
        }
    // A press during a walk is a step: the pass after the retrace that
    // delivers it draws it, and the frame it is shown in is logged with the
    // next retrace.
    std::map<long long, const Row*> by_retrace;
    for (const auto& r : rows) by_retrace[r.retrace] = &r;
    std::size_t presses = 0;
    for (const auto& input : log.inputs) {
        const long long retrace = input.first, wall = input.second;
        const bool in_walk = std::any_of(walks.begin(), walks.end(),
                                         [&](const auto& w) { return wall >= w.first && wall <= w.second; });
        if (!in_walk) continue;
        ++presses;
        for (long long n = retrace + 1; n <= retrace + 5; ++n) {
            const auto found = by_retrace.find(n);
            if (found != by_retrace.end() && found->second->presented) {
                g.latency_ms.push_back((found->second->wall - wall) / 1e6);
                break;
            }
        }
    }
    // Every press of every walk must have reached the game, or its figures
    // are not an attempt's: the run is left out, its log kept to look at.
    if (presses < kWalkPresses * walks.size()) {
        const fs::path kept = fs::temp_directory_path() / ("quindel-bench-short-walk-" + std::to_string(getpid()) +
                                                           "-" + std::to_string(++short_walks) + ".log");
        fs::copy_file(log_path, kept, fs::copy_options::overwrite_existing);
        std::fprintf(stderr,
                     "bench_sdl_timing: %s: the game took %zu of the walks' %zu presses; run left out, "
                     "its timing log kept as %s\n",
                     config.name, presses, kWalkPresses * walks.size(), kept.c_str());
        g.ok = false;
        return g;
    }
    if (std::string(config.name) != "scale 1") return g;

    // Frame intervals: between frames shown at two retraces in a row.
    std::vector<double> intervals;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].presented && rows[i - 1].presented && rows[i].retrace == rows[i - 1].retrace + 1)
            intervals.push_back((rows[i].wall - rows[i - 1].wall) / 1e6);
    g.interval_p1 = bench::percentile(intervals, 1);
    g.interval_p50 = bench::percentile(intervals, 50);
    g.interval_p99 = bench::percentile(intervals, 99);
    // The sound's figures once it is steady.
    const std::size_t from = bench::steady_from(log);
    if (from >= rows.size()) return g;
    const std::vector<double> depth_ms = bench::sound_delay_ms(log, from, rows.size());
    g.sound_median_ms = bench::percentile(depth_ms, 50);
    g.sound_max_ms = bench::percentile(depth_ms, 100);
    const Row& a = rows[from];
    const Row& b = rows.back();
    g.starved_ms = double(b.starved - a.starved) / 48.0;
    return g;
}

template <typename Run, typename F>
std::vector<double> each(const std::vector<Run>& runs, F f) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(f(r));
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    game_folder = fs::temp_directory_path() / ("quindel-bench-sdl-" + std::to_string(getpid()));
    fs::create_directories(game_folder / "home");
    // Everything started here gets a home folder of its own there: the
    // player's files are neither read nor written.
    setenv("HOME", (game_folder / "home").c_str(), 1);
    for (const char* xdg :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_PICTURES_DIR"})
        unsetenv(xdg);
    floor_program = fs::path(QUINDEL_BINARY).parent_path() / "window_floor";
    game_copy(argc > 2 ? fs::absolute(argv[2]) : fs::path(QUINDEL_BINARY), game_folder);
    pid_t pulse = -1;
    if (!std::getenv("SDL_AUDIODRIVER") && installed("pulseaudio")) pulse = start_pulseaudio(game_folder);
    pulse_pid = pulse;
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    xvfb_pid = start_xvfb();
    if (xvfb_pid < 0) {
        std::fprintf(stderr, "bench_sdl_timing: cannot start Xvfb\n");
        return 1;
    }

    // Fullscreen on the 1920x1080 screen is scale 2 too, letterboxed.
    const std::vector<Config> configs = {{"scale 1", {"--scale", "1"}, 1, {640, 400}},
                                         {"scale 2", {"--scale", "2"}, 2, {1280, 800}},
                                         {"fullscreen", {"--fullscreen"}, 2, {1920, 1080}}};
    std::map<std::string, std::vector<GameRun>> games;
    std::map<std::string, std::vector<FloorRun>> floors;
    for (int i = 0; i < runs; ++i) {
        for (const Config& c : configs) {
            std::fprintf(stderr, "bench_sdl_timing: run %d of %d, %s\n", i + 1, runs, c.name);
            floors[c.name].push_back(floor_run(c, kStillS));
            const bool scale1 = std::string(c.name) == "scale 1";
            GameRun g = game_run(c, scale1, scale1 ? 2 : 1);
            if (!g.ok) continue;
            if (!g.lines_sent.empty()) g.rows_floor_cpu = rows_floor_run(c, g.lines_sent, kStillS);
            games[c.name].push_back(g);
        }
    }
    server_stop(xvfb_pid);
    server_stop(pulse);
    fs::remove_all(game_folder);
    for (const Config& c : configs)
        if (games[c.name].empty()) {
            std::fprintf(stderr, "bench_sdl_timing: the game did not run at %s\n", c.name);
            return 1;
        }

    std::printf("bench_sdl_timing: %d runs in each configuration, sound driver %s, sound card %s, frames through "
                "the %s\n",
                runs, std::getenv("SDL_AUDIODRIVER"), games["scale 1"].front().card.c_str(),
                games["scale 1"].front().present.c_str());
    std::printf("  (CPU: the program's own, the X server's and the sound server's, in %% of one core; each ratio\n"
                "   is to a floor program's median in the same configuration: the full-frame floor with frames\n"
                "   or, for a still picture, idle; the changed-rows floor with the lines the game sent)\n");
    for (const Config& c : configs)
        if (games[c.name].size() < std::size_t(runs))
            std::printf("  (%s: %zu of %d runs counted; the others are left out, said above)\n", c.name,
                        games[c.name].size(), runs);
    for (const Config& c : configs) {
        const auto& g = games[c.name];
        const auto& f = floors[c.name];
        std::vector<double> idle, frames, idle_sound, rows_floor;
        for (const auto& r : f)
            idle.push_back(r.idle_cpu), frames.push_back(r.frames_cpu), idle_sound.push_back(r.idle_sound);
        for (const auto& r : g)
            if (!std::isnan(r.rows_floor_cpu)) rows_floor.push_back(r.rows_floor_cpu);
        const double idle_floor = spread_of(idle).median, frames_floor = spread_of(frames).median;
        const std::string n = c.name;
        const bool scale1 = n == "scale 1";
        bench::figure_print("floor, " + n + ": CPU idle", spread_of(idle), "%", Goal::kNone, 0);
        bench::figure_print("floor, " + n + ": sound server CPU idle (silence playing)", spread_of(idle_sound), "%",
                            Goal::kNone, 0);
        bench::figure_print("floor, " + n + ": CPU with frames", spread_of(frames), "%", Goal::kNone, 0);
        if (!rows_floor.empty())
            bench::figure_print("changed-rows floor, " + n + ": CPU", spread_of(rows_floor), "%", Goal::kNone, 0);
        bench::figure_print("window, " + n + ": CPU at READY!",
                            spread_of(each(g, [](auto& r) { return r.ready_cpu; })), "%", Goal::kBelow, 1.5);
        bench::figure_print("window, " + n + ": sound server CPU at READY! (the beeper rests)",
                            spread_of(each(g, [](auto& r) { return r.ready_sound; })), "%", Goal::kBelow, 0.3);
        bench::figure_print("window, " + n + ": CPU at READY! / idle floor",
                            spread_of(each(g, [&](auto& r) { return r.ready_cpu / idle_floor; })), "x",
                            Goal::kBelow, 1.5);
        if (scale1) {
            bench::figure_print("window, " + n + ": CPU in the opening",
                                spread_of(each(g, [](auto& r) { return r.opening_cpu; })), "%", Goal::kNone, 0);
            bench::figure_print("window, " + n + ": CPU in the opening / idle floor",
                                spread_of(each(g, [&](auto& r) { return r.opening_cpu / idle_floor; })), "x",
                                Goal::kBelow, 1.5);
        }
        bench::figure_print("window, " + n + ": CPU during attempts",
                            spread_of(each(g, [](auto& r) { return r.attempt_cpu; })), "%", Goal::kNone, 0);
        bench::figure_print("window, " + n + ": CPU during attempts / full-frame floor",
                            spread_of(each(g, [&](auto& r) { return r.attempt_cpu / frames_floor; })), "x",
                            Goal::kBelow, scale1 ? 0.5 : 0.35);
        if (!rows_floor.empty()) {
            const double rows_median = spread_of(rows_floor).median;
            bench::figure_print("window, " + n + ": CPU during attempts / changed-rows floor",
                                spread_of(each(g, [&](auto& r) { return r.attempt_cpu / rows_median; })), "x",
                                Goal::kBelow, 1.3);
        }
    }
    const auto& g1 = games["scale 1"];
    std::vector<double> floor_peak;
    for (const auto& r : floors["scale 1"]) floor_peak.push_back(r.peak_mb);
    const double memory_target = std::max(48.0, spread_of(floor_peak).median + 8);
    bench::figure_print("floor, scale 1: peak memory", spread_of(floor_peak), "MB", Goal::kNone, 0);
    bench::figure_print("window, scale 1: peak memory", spread_of(each(g1, [](auto& r) { return r.peak_mb; })),
                        "MB", Goal::kBelow, memory_target);
    std::vector<GameRun> all;
    for (const Config& c : configs) all.insert(all.end(), games[c.name].begin(), games[c.name].end());
    for (const Config& c : configs) {
        // Without vsync (Xvfb has none); the targets hold at scale 1, the
        // 99th percentile fullscreen too.
        const std::string n = c.name;
        const Goal goal = n == "scale 1" ? Goal::kBelow : Goal::kNone;
        const Goal goal99 = n == "scale 1" || n == "fullscreen" ? Goal::kBelow : Goal::kNone;
        const auto& g = games[c.name];
        bench::figure_print("window, " + n + ": input event to the frame with its step, median",
                            spread_of(each(g, [](auto& r) { return bench::percentile(r.latency_ms, 50); })), "ms",
                            goal, 12);
        bench::figure_print("window, " + n + ": input event to the frame with its step, 99th percentile",
                            spread_of(each(g, [](auto& r) { return bench::percentile(r.latency_ms, 99); })), "ms",
                            goal99, 20);
    }
    bench::figure_print("floor, scale 1: start to first frame",
                        spread_of(each(floors["scale 1"], [](auto& r) { return r.first_frame_ms; })), "ms",
                        Goal::kNone, 0);
    bench::figure_print("window: start to first frame",
                        spread_of(each(all, [](auto& r) { return r.first_frame_ms; })), "ms", Goal::kBelow, 100);
    const auto [timer50, timer99] = timer_lateness();
    std::printf("  (this machine wakes a timed sleep %.3f ms late at the median, %.3f ms at the 99th percentile)\n",
                timer50, timer99);
    const auto& f1 = floors["scale 1"];
    bench::figure_print("floor, scale 1: frame interval, 1st percentile",
                        spread_of(each(f1, [](auto& r) { return r.interval_p1; })), "ms", Goal::kNone, 0);
    bench::figure_print("floor, scale 1: frame interval, 99th percentile",
                        spread_of(each(f1, [](auto& r) { return r.interval_p99; })), "ms", Goal::kNone, 0);
    bench::figure_print("window, scale 1: frame interval, median",
                        spread_of(each(g1, [](auto& r) { return r.interval_p50; })), "ms", Goal::kNear, 17.72, 0.1);
    bench::figure_print("window, scale 1: frame interval, 1st percentile",
                        spread_of(each(g1, [](auto& r) { return r.interval_p1; })), "ms", Goal::kAbove, 17.22);
    bench::figure_print("window, scale 1: frame interval, 99th percentile",
                        spread_of(each(g1, [](auto& r) { return r.interval_p99; })), "ms", Goal::kBelow, 18.22);
    bench::figure_print("window, scale 1: sound delay (queue and device buffer), median",
                        spread_of(each(g1, [](auto& r) { return r.sound_median_ms; })), "ms", Goal::kBelow, 50);
    bench::figure_print("window, scale 1: sound delay (queue and device buffer), max",
                        spread_of(each(g1, [](auto& r) { return r.sound_max_ms; })), "ms", Goal::kBelow, 50);
    // A sound after a rest, with the card held meanwhile, against the delay
    // every sound had when the card was never held: the steady one.
    std::vector<double> after_rest, steady;
    for (const auto& r : all) {
        after_rest.insert(after_rest.end(), r.after_rest_ms.begin(), r.after_rest_ms.end());
        if (!std::isnan(r.steady_delay_ms)) steady.push_back(r.steady_delay_ms);
    }
    const Spread steady_spread = spread_of(steady);
    bench::figure_print("window: sound delay once steady, median of each run", steady_spread, "ms", Goal::kNone, 0);
    if (!after_rest.empty())
        bench::figure_print(
            "window: first sample after a rest, delay (" + std::to_string(after_rest.size()) + " rests)",
            spread_of(after_rest), "ms", Goal::kBelow, steady_spread.median);
    bench::figure_print("window, scale 1: sound card starved (level held)",
                        spread_of(each(g1, [](auto& r) { return r.starved_ms; })), "ms", Goal::kBelow, 0.5);
    return 0;
}
