// How fast the machine runs without a wall clock: idling through a minute of
// machine time, and rendering a minute of three-voice beeper music.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "machine/beeper.h"
#include "machine/beeper_render.h"
#include "machine/clock.h"

namespace {

constexpr double kMachineSeconds = 60.0;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::uint64_t ticks = 0;
void count_tick() { ++ticks; }

// Idles through a minute with the retrace and a 1000 Hz music timer running.
double idle_seconds() {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    machine::timer_start(count_tick, 2458);
    const machine::Clocks end = static_cast<machine::Clocks>(kMachineSeconds * machine::timer_clock_hz());
    const auto start = std::chrono::steady_clock::now();
    while (machine::now() < end) machine::idle();
    const double took = seconds_since(start);
    machine::timer_stop();
    return took;
}

// The beeper as the music player drives it with three sounding voices: a new
// count every 20 ms slice cycling through the voices, a rest (a tone above
// hearing) in every third note of one voice, the gate on throughout. The
// stream is made per frame and rendered per frame, as a host does.
double render_seconds(std::uint32_t timer_hz, std::uint64_t& samples) {
    const std::uint16_t voice_notes[3][4] = {
        {5586, 4976, 25, 4186}, {9398, 8374, 7458, 6270}, {18796, 16748, 14916, 12540}};
    const machine::Clocks slice = timer_hz / 50;
    const machine::Clocks frame = timer_hz == machine::kClockHz24576 ? machine::kRetracePeriod24576
                                                                      : machine::kRetracePeriod19968;
    const machine::Clocks end = static_cast<machine::Clocks>(kMachineSeconds * timer_hz);

    machine::BeeperRenderer renderer(timer_hz);
    std::vector<float> pcm;
    pcm.reserve(4096);
    samples = 0;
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
        samples += renderer.render(until, pcm);
        if (until == end) break;
    }
    return seconds_since(start);
}

// The heaviest stream there is: the rest tone (count 25, an edge every
// 12.5 clocks) for the whole minute, as when every voice rests.
double render_rest_seconds() {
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
    return seconds_since(start);
}

void report(const char* what, double figure, const char* unit, double target, bool at_least) {
    const double ratio = at_least ? figure / target : target / figure;
    std::printf("%-44s %12.1f %s / target %s %.1f %s / ratio %.2f%s\n", what, figure, unit, at_least ? ">=" : "<=",
                target, unit, ratio, ratio >= 1.0 ? "" : "  (MISSED)");
}

}  // namespace

int main() {
    const double idle = idle_seconds();
    std::printf("idle: %llu timer ticks, %llu retraces in %.0f s of machine time\n",
                static_cast<unsigned long long>(ticks), static_cast<unsigned long long>(machine::retraces()),
                kMachineSeconds);
    report("idle, times faster than real time", kMachineSeconds / idle, "x", 2000.0, true);

    for (std::uint32_t hz : {machine::kClockHz24576, machine::kClockHz19968}) {
        std::uint64_t samples = 0;
        const double took = render_seconds(hz, samples);
        char what[64];
        std::snprintf(what, sizeof what, "render 60 s, %.4f MHz clock, ms", hz / 1e6);
        std::printf("render: %llu samples\n", static_cast<unsigned long long>(samples));
        report(what, took * 1000.0, "ms", kMachineSeconds * 10.0, false);
    }
    report("render 60 s of the rest tone alone, ms", render_rest_seconds() * 1000.0, "ms", kMachineSeconds * 10.0,
           false);
    return 0;
}
