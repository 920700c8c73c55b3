// How fast the machine runs without a wall clock, each figure in several
// runs: the game idling at "READY!" headless (the real program, as a whole
// process), the beeper's step table that every run writing sound builds,
// and rendering a minute of three-voice beeper music, the step table's
// building included.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "machine/beeper.h"
#include "machine/beeper_render.h"
#include "machine/beeper_step.h"
#include "machine/clock.h"
#include "spread.h"

namespace fs = std::filesystem;
using bench::Goal;
using bench::spread_of;

namespace {

constexpr int kRuns = 7;
constexpr double kMachineSeconds = 60.0;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the game headless in `folder` with a script; the wall time in s.
double game_seconds(const fs::path& folder, const std::string& script) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(127);
        execl("./quindel", "./quindel", "--headless", "--script", script.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double took = seconds_since(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : NAN;
}

// The game waiting at READY! for a long and for no time, whole processes
// side by side: the difference is the idle alone, without start and end.
std::vector<double> game_idle_speeds() {
    constexpr int kWaitRetraces = 20'000;
    const fs::path folder = fs::temp_directory_path() / ("quindel-bench-idle-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path build = fs::path(QUINDEL_BINARY).parent_path();
    fs::copy_file(QUINDEL_BINARY, folder / "quindel");
    for (const char* ext : {".FNT", ".C32", ".BGM"})
        fs::copy_file(build / (std::string("quindel") + ext), folder / (std::string("quindel") + ext));
    std::ofstream(folder / "short.script") << "shift down\nwait-text READY!\n";
    std::ofstream(folder / "long.script") << "shift down\nwait-text READY!\nwait " << kWaitRetraces << "\n";
    const double machine_s = kWaitRetraces * double(machine::kRetracePeriod24576) / machine::kClockHz24576;
    std::vector<double> speeds;
    for (int i = 0; i < kRuns; ++i) {
        const double short_s = game_seconds(folder, "short.script");
        const double long_s = game_seconds(folder, "long.script");
        speeds.push_back(machine_s / (long_s - short_s));
    }
    fs::remove_all(folder);
    return speeds;
}

// The step table of one timer clock, built afresh (a run builds it once).
double step_table_ms(std::uint32_t timer_hz) {
    const std::uint32_t phases = timer_hz / std::gcd<std::uint32_t>(machine::kSampleRate, timer_hz);
    const auto start = std::chrono::steady_clock::now();
    const machine::BeeperStep step(phases);
    const double took = seconds_since(start);
    if (step.residual(0)[0] > 1.0f) std::puts("");  // keeps the table from being optimised away
    return took * 1000.0;
}

// The beeper as the music player drives it with three sounding voices: a new
// count every 20 ms slice cycling through the voices, a rest (a tone above
// hearing) in every third note of one voice, the gate on throughout. The
// stream is made per frame and rendered per frame, as a host does.
double render_ms(std::uint32_t timer_hz) {
    const std::uint16_t voice_notes[3][4] = {
        {5586, 4976, 25, 4186}, {9398, 8374, 7458, 6270}, {18796, 16748, 14916, 12540}};
    const machine::Clocks slice = timer_hz / 50;
    const machine::Clocks frame = timer_hz == machine::kClockHz24576 ? machine::kRetracePeriod24576
                                                                     : machine::kRetracePeriod19968;
    const machine::Clocks end = static_cast<machine::Clocks>(kMachineSeconds * timer_hz);

    machine::BeeperRenderer renderer(timer_hz);
    std::vector<float> pcm;
    pcm.reserve(4096);
    std::uint64_t slice_index = 0;
    machine::Clocks next_slice = 0;
    const auto start = std::chrono::steady_clock::now();
    renderer.push({0, machine::BeeperChange::kInit, 1229});
    for (machine::Clocks at = frame;; at += frame) {
        const machine::Clocks until = at < end ? at : end;
        for (; next_slice < until; next_slice += slice, ++slice_index) {
            const std::uint64_t voice = slice_index % 3;
            const std::uint64_t note = (slice_index / 3 / 24) % 4;  // each note for 24 cycles
            renderer.push({next_slice, machine::BeeperChange::kCount, voice_notes[voice][note]});
            renderer.push({next_slice, machine::BeeperChange::kOn, 0});
        }
        pcm.clear();
        renderer.render(until, pcm);
        if (until == end) break;
    }
    return seconds_since(start) * 1000.0;
}

// The heaviest stream there is: the rest tone (count 25, an edge every
// 12.5 clocks) for the whole minute, as when every voice rests.
double render_rest_ms() {
    const std::uint32_t timer_hz = machine::kClockHz24576;
    const machine::Clocks end = static_cast<machine::Clocks>(kMachineSeconds * timer_hz);
    machine::BeeperRenderer renderer(timer_hz);
    std::vector<float> pcm;
    pcm.reserve(4096);
    const auto start = std::chrono::steady_clock::now();
    renderer.push({0, machine::BeeperChange::kCount, 25});
    renderer.push({0, machine::BeeperChange::kOn, 0});
    for (machine::Clocks at = machine::kRetracePeriod24576;; at += machine::kRetracePeriod24576) {
        pcm.clear();
        renderer.render(at < end ? at : end, pcm);
        if (at >= end) break;
    }
    return seconds_since(start) * 1000.0;
}

}  // namespace

int main() {
    std::printf("bench_machine_speed: %d runs of each\n", kRuns);
    bench::figure_print("game idle at READY! (headless, whole process), times faster than real time",
                        spread_of(game_idle_speeds()), "x", Goal::kAbove, 2000);
    for (const std::uint32_t hz : {machine::kClockHz24576, machine::kClockHz19968}) {
        std::vector<double> table, render;
        for (int i = 0; i < kRuns; ++i) {
            const double t = step_table_ms(hz);
            table.push_back(t);
            // Renderers share the table built once per process; a run
            // builds it once, so its time is added here.
            render.push_back(t + render_ms(hz));
        }
        char what[96];
        std::snprintf(what, sizeof what, "beeper step table, %.4f MHz clock", hz / 1e6);
        bench::figure_print(what, spread_of(table), "ms", Goal::kBelow, 50);
        std::snprintf(what, sizeof what, "render 60 s with its step table, %.4f MHz clock", hz / 1e6);
        bench::figure_print(what, spread_of(render), "ms", Goal::kBelow, kMachineSeconds * 10.0);
    }
    std::vector<double> rest;
    for (int i = 0; i < kRuns; ++i) rest.push_back(step_table_ms(machine::kClockHz24576) + render_rest_ms());
    bench::figure_print("render 60 s of the rest tone alone, with its step table", spread_of(rest), "ms",
                        Goal::kBelow, kMachineSeconds * 10.0);
    return 0;
}
