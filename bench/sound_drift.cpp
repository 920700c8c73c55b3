// Ten minutes of the window host as a player plays it, attempt after
// attempt: does the sound's delay hold, and does virtual time keep to the
// wall clock? Each figure is the change from the first half minute of the
// ten minutes to the last, in five games run side by side, each under an X
// server, with a sound server and played by a walker of its own (an
// attempt: the click at "READY!", the countdown, a walk of 20 crossings, the
// results and their song, the click back and a second and a half at
// "READY!", so that the card rests and is let go again as in a player's
// session); also what the sound card lacked over the ten minutes. The
// sound's delay counts the retraces with sound only (in a rest the card is
// held and nothing waits in it).
//
//   bench_sound_drift [GAMES [PROGRAM]]     (default 5 games of this build's game)
//
// Needs Xvfb and xdotool. The sound card as in bench_sdl_timing: a private
// PulseAudio null sink when pulseaudio is installed, else SDL_AUDIODRIVER or
// SDL's dummy driver.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "spread.h"
#include "x_session.h"

using namespace bench;

namespace {

constexpr double kMeasuredS = 600;  // from the first window's start to the last's
constexpr double kWindowS = 30;     // each end's average is taken over this long: two attempts
// The opening (its picture and song, 12.3 s) leads to "READY!" by itself,
// where the walker begins; the sound settles within seconds of the card's
// start (bench::steady_from).
constexpr double kOpeningS = 14;
constexpr double kLeadS = 20;

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (const double x : v) sum += x;
    return v.empty() ? NAN : sum / double(v.size());
}

struct Drift {
    double delay_change_ms = NAN;  // the sound's delay, last ten seconds minus first
    double clock_change_ms = NAN;  // wall clock minus virtual time, likewise
    double starved_ms = NAN;       // what the card lacked between them
    double span_s = NAN;
};

// The rows whose wall time lies in [t0, t1), as [first, end).
std::pair<std::size_t, std::size_t> rows_between(const TimingLog& log, long long t0, long long t1) {
    std::size_t a = 0;
    while (a < log.rows.size() && log.rows[a].wall < t0) ++a;
    std::size_t b = a;
    while (b < log.rows.size() && log.rows[b].wall < t1) ++b;
    return {a, b};
}

Drift drift_of(const TimingLog& log) {
    Drift d;
    const std::size_t steady = steady_from(log);
    if (steady >= log.rows.size()) return d;
    const long long start = std::max(log.rows[steady].wall,
                                     log.rows[0].wall + static_cast<long long>(kLeadS * 1e9));
    const long long w = static_cast<long long>(kWindowS * 1e9);
    const long long end = start + static_cast<long long>(kMeasuredS * 1e9);
    const auto first = rows_between(log, start, start + w);
    const auto last = rows_between(log, end - w, end);
    if (last.second - last.first < 100 || first.second - first.first < 100 || last.second >= log.rows.size())
        return d;
    d.delay_change_ms = mean(sound_delay_ms(log, last.first, last.second)) -
                        mean(sound_delay_ms(log, first.first, first.second));
    auto lead = [&](std::pair<std::size_t, std::size_t> span) {
        std::vector<double> v;
        for (std::size_t i = span.first; i < span.second; ++i)
            v.push_back((log.rows[i].woke - log.rows[i].virt) / 1e6);
        return mean(v);
    };
    d.clock_change_ms = lead(last) - lead(first);
    d.starved_ms = double(log.rows[last.second].starved - log.rows[first.first].starved) / 48.0;
    d.span_s = (log.rows[last.second - 1].wall - log.rows[first.first].wall) / 1e9;
    return d;
}

// Attempt after attempt until `end` (monotonic ns), as a player at scale 1;
// how many were played.
int play_until(const test_support::XServer& x, long long end) {
    if (x.find_window("Quindel", 10).empty()) return 0;
    // The pointer onto the window (scale 1), which takes the mouse at the first click.
    x.run(pointer_to_middle("^Quindel", {640, 400}));
    x.run({"xdotool", "click", "1"});
    sleep_s(kOpeningS);
    int attempts = 0;
    while (now_ns() < end) {
        x.run({"xdotool", "click", "1"});  // READY! -> countdown
        sleep_s(3.6);
        x.run(walk(1));
        sleep_s(4.0);                      // results and their song
        x.run({"xdotool", "click", "1"});  // back to READY!
        sleep_s(1.5);
        ++attempts;
    }
    return attempts;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path folder = fs::temp_directory_path() / ("quindel-bench-drift-" + std::to_string(getpid()));
    fs::create_directories(folder);
    game_copy(argc > 2 ? fs::absolute(argv[2]) : fs::path(QUINDEL_BINARY), folder);
    // The sound servers' files go to a home of the benchmark's own.
    fs::create_directories(folder / "home");
    setenv("HOME", (folder / "home").c_str(), 1);
    for (const char* xdg :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        unsetenv(xdg);
    const bool pulse_own = !std::getenv("SDL_AUDIODRIVER") && installed("pulseaudio");
    if (!installed("xdotool")) {
        std::fprintf(stderr, "bench_sound_drift: needs xdotool\n");
        return 1;
    }

    // Each game in a folder and home of its own (its timing log there, the
    // player's files neither read nor written), on an X server of its own.
    const double total_s = kLeadS + kMeasuredS + 5;
    std::fprintf(stderr, "bench_sound_drift: %d games played for %.0f s\n", games, total_s);
    std::vector<std::unique_ptr<test_support::XServer>> xs;
    std::vector<pid_t> pids, pulses;
    const auto stop_games = [&] {
        for (const pid_t pid : pids) {
            kill(pid, SIGTERM);
            reap(pid);
        }
    };
    const auto stop_servers = [&] {
        xs.clear();
        for (const pid_t pulse : pulses) server_stop(pulse);
        fs::remove_all(folder);
    };
    for (int i = 0; i < games; ++i) {
        const fs::path own = folder / ("game" + std::to_string(i));
        fs::create_directories(own / "home");
        xs.push_back(std::make_unique<test_support::XServer>());
        std::string why;
        if (!xs.back()->start(800, 600, why)) {
            std::fprintf(stderr, "bench_sound_drift: %s\n", why.c_str());
            stop_games();
            stop_servers();
            return 1;
        }
        // (start_pulseaudio points PULSE_SERVER at the server it started.)
        if (pulse_own) pulses.push_back(start_pulseaudio(own));
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        pids.push_back(spawn({"env", xs.back()->display_env(), "HOME=" + (own / "home").string(),
                              (folder / "quindel").string(), "--scale", "1", "--timing-log", "timing.log"},
                             own));
    }
    const long long end = now_ns() + static_cast<long long>(total_s * 1e9);
    std::vector<int> attempts(std::size_t(games), 0);
    {
        std::vector<std::thread> walkers;
        for (int i = 0; i < games; ++i)
            walkers.emplace_back([&, i] { attempts[std::size_t(i)] = play_until(*xs[std::size_t(i)], end); });
        for (auto& w : walkers) w.join();
    }
    stop_games();
    std::vector<Drift> drifts;
    for (int i = 0; i < games; ++i)
        drifts.push_back(drift_of(log_read(folder / ("game" + std::to_string(i)) / "timing.log")));
    stop_servers();

    std::vector<double> delay, clock, starved, span, played;
    for (const int a : attempts) played.push_back(a);
    for (const Drift& d : drifts) {
        delay.push_back(d.delay_change_ms);
        clock.push_back(d.clock_change_ms);
        starved.push_back(d.starved_ms);
        span.push_back(d.span_s);
    }
    if (std::isnan(spread_of(delay).median)) {
        std::fprintf(stderr, "bench_sound_drift: the games did not run for ten minutes\n");
        return 1;
    }
    std::printf("bench_sound_drift: %d games played side by side, sound driver %s\n", games,
                std::getenv("SDL_AUDIODRIVER"));
    std::printf("  (each change: the average over the last %.0f s of the ten minutes minus that over the first)\n",
                kWindowS);
    figure_print("window, played: attempts in each game", spread_of(played), "", Goal::kNone, 0);
    figure_print("window, played: span measured", spread_of(span), "s", Goal::kNone, 0);
    figure_print("window, played: sound delay change in 10 min", spread_of(delay), "ms", Goal::kMagnitudeBelow, 1);
    figure_print("window, played: virtual time - wall clock, change in 10 min", spread_of(clock), "ms",
                 Goal::kMagnitudeBelow, 1);
    figure_print("window, played: sound card starved in 10 min", spread_of(starved), "ms", Goal::kBelow, 0.5);
    return 0;
}
