// The beeper renderer, measured on the PCM it produces.
#include "machine/beeper_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "beeper_spectrum.h"

namespace {

using beeper_test::Spectrum;
using machine::BeeperChange;
using machine::BeeperEvent;
using machine::Clocks;

constexpr double kRate = machine::kSampleRate;
constexpr std::uint32_t kTimerClocks[] = {machine::kClockHz24576, machine::kClockHz19968};

// A counter loaded with `count` and the gate opened, both at clock 0.
std::vector<BeeperEvent> tone(std::uint16_t count) {
    return {{0, BeeperChange::kInit, count}, {0, BeeperChange::kOn, 0}};
}

Clocks seconds(std::uint32_t timer_hz, double s) { return static_cast<Clocks>(s * timer_hz); }

// Renders `events` up to `until` in calls of step() clocks each, pushing each
// change only once the rendering has come close to it, as a host does.
std::vector<float> render(std::uint32_t timer_hz, const std::vector<BeeperEvent>& events, Clocks until,
                          const std::function<Clocks()>& step) {
    machine::BeeperRenderer renderer(timer_hz);
    std::vector<float> pcm;
    std::size_t next = 0;
    Clocks at = 0;
    while (at < until) {
        at = std::min(until, at + step());
        while (next < events.size() && events[next].time < at) renderer.push(events[next++]);
        renderer.render(at, pcm);
    }
    EXPECT_EQ(renderer.samples_done(), pcm.size());
    return pcm;
}

std::vector<float> render(std::uint32_t timer_hz, const std::vector<BeeperEvent>& events, Clocks until) {
    return render(timer_hz, events, until, [until] { return until; });
}

std::string clock_name(std::uint32_t hz) { return hz == machine::kClockHz24576 ? "2.4576MHz" : "1.9968MHz"; }

// --- Audible tones --------------------------------------------------------

struct ToneCase {
    std::uint32_t timer_hz;
    std::uint16_t count;
    double hz;  // timer clock / count
};

class BeeperToneTest : public testing::TestWithParam<ToneCase> {};

TEST_P(BeeperToneTest, SoundsItsPitchWithoutAliases) {
    const ToneCase& c = GetParam();
    const auto pcm = render(c.timer_hz, tone(c.count), seconds(c.timer_hz, 1.5));
    const Spectrum spectrum(pcm, 4800, 65536, kRate);
    EXPECT_NEAR(spectrum.peak_hz(20, 20000), c.hz, 0.5);
    EXPECT_LE(spectrum.non_harmonic_dbc(c.hz, 20, 20000), -75.0);
}

INSTANTIATE_TEST_SUITE_P(Counts, BeeperToneTest,
                         testing::Values(ToneCase{machine::kClockHz24576, 5586, 439.96},   // A4
                                         ToneCase{machine::kClockHz24576, 18796, 130.75},  // C3
                                         ToneCase{machine::kClockHz24576, 2793, 879.91},   // A5, an odd count
                                         ToneCase{machine::kClockHz24576, 1229, 1999.67},  // the resting beep
                                         ToneCase{machine::kClockHz24576, 0, 37.5},        // 65536, the lowest
                                         ToneCase{machine::kClockHz19968, 4536, 440.21},   // A4
                                         ToneCase{machine::kClockHz19968, 2269, 880.04},   // odd
                                         ToneCase{machine::kClockHz19968, 998, 2000.80}),
                         [](const auto& info) {
                             return clock_name(info.param.timer_hz).substr(0, 1) + "_" +
                                    std::to_string(info.param.count);
                         });

// --- Tones above hearing ----------------------------------------------------

// Every count whose tone lies above half the sample rate folds into the
// audible band if sampled naively; here it must stay below -90 dBFS there.
class BeeperUltrasonicTest : public testing::TestWithParam<std::uint32_t> {};

double worst_in_band_dbfs(std::uint32_t timer_hz, const std::vector<BeeperEvent>& events) {
    const auto pcm = render(timer_hz, events, seconds(timer_hz, 0.45));
    return Spectrum(pcm, 2400, 16384, kRate).peak_dbfs(20, 20000);
}

TEST_P(BeeperUltrasonicTest, StaysBelowMinus90DbfsInBand) {
    const std::uint32_t timer_hz = GetParam();
    double worst = -1000.0;
    std::uint16_t worst_count = 0;
    for (std::uint16_t count = 1; timer_hz / count > kRate / 2; ++count) {
        const double dbfs = worst_in_band_dbfs(timer_hz, tone(count));
        if (dbfs > worst) worst = dbfs, worst_count = count;
        EXPECT_LE(dbfs, -90.0) << "count " << count;
    }
    RecordProperty("worst_dbfs", std::to_string(worst));
    std::printf("worst in-band level %.1f dBFS (count %u)\n", worst, unsigned{worst_count});
}

INSTANTIATE_TEST_SUITE_P(Clocks, BeeperUltrasonicTest, testing::ValuesIn(kTimerClocks),
                         [](const auto& info) { return clock_name(info.param).substr(0, 1); });

// The gate switching on and off over a tone above hearing: the speaker rests
// at the middle of its swing and hears no DC, so this does not click.
struct GateCase {
    std::uint32_t timer_hz;
    std::uint16_t count;
    double limit_dbfs;
};

class BeeperGateTest : public testing::TestWithParam<GateCase> {};

TEST_P(BeeperGateTest, GateOverUltrasonicToneDoesNotClick) {
    const GateCase& c = GetParam();
    std::vector<BeeperEvent> events{{0, BeeperChange::kInit, c.count}};
    std::mt19937 random(c.count);
    bool on = false;
    for (Clocks t = 0; t < seconds(c.timer_hz, 0.45);) {
        on = !on;
        events.push_back({t, on ? BeeperChange::kOn : BeeperChange::kOff, 0});
        t += seconds(c.timer_hz, 0.005) + random() % seconds(c.timer_hz, 0.02);
    }
    EXPECT_LE(worst_in_band_dbfs(c.timer_hz, events), c.limit_dbfs);
}

// The rests of octaves 2 to 5 on both clocks, and odd counts, whose cycle is
// not balanced on the chip. A tone just above 24 kHz (the octave-2 rest)
// cannot be switched abruptly without its sidebands reaching below 20 kHz;
// switched every few milliseconds it comes to about -58 dBFS there.
INSTANTIATE_TEST_SUITE_P(
    Counts, BeeperGateTest,
    testing::Values(GateCase{machine::kClockHz24576, 25, -60.0}, GateCase{machine::kClockHz24576, 24, -60.0},
                    GateCase{machine::kClockHz24576, 50, -60.0}, GateCase{machine::kClockHz24576, 51, -60.0},
                    GateCase{machine::kClockHz24576, 12, -60.0}, GateCase{machine::kClockHz24576, 100, -55.0},
                    GateCase{machine::kClockHz19968, 20, -60.0}, GateCase{machine::kClockHz19968, 41, -60.0},
                    GateCase{machine::kClockHz19968, 81, -55.0}),
    [](const auto& info) {
        return clock_name(info.param.timer_hz).substr(0, 1) + "_" + std::to_string(info.param.count);
    });

// --- Timing rules -----------------------------------------------------------

// A music-like stream: notes, rests above hearing, counts written at and
// between edges, a restart and gate changes.
std::vector<BeeperEvent> music_stream(std::uint32_t timer_hz) {
    const std::uint16_t counts[] = {5586, 9398, 25, 18796, 1, 2793, 30, 1229};
    std::vector<BeeperEvent> events{{0, BeeperChange::kInit, 5586},
                                    {0, BeeperChange::kOn, 0},
                                    {2793, BeeperChange::kCount, 9398}};  // right at the first edge
    const Clocks slice = seconds(timer_hz, 0.02);
    for (int i = 1; i < 15; ++i) {
        const Clocks t = static_cast<Clocks>(i) * slice + static_cast<Clocks>(i * 37);
        events.push_back({t, BeeperChange::kCount, counts[i % 8]});
        if (i == 6) events.push_back({t, BeeperChange::kOff, 0});
        if (i == 8) events.push_back({t + 11, BeeperChange::kOn, 0});
        if (i == 11) events.push_back({t + 5, BeeperChange::kInit, 7458});
    }
    return events;
}

class BeeperChunkTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(BeeperChunkTest, SamePcmWhateverTheChunkSizes) {
    const std::uint32_t timer_hz = GetParam();
    const auto events = music_stream(timer_hz);
    const Clocks until = seconds(timer_hz, 0.33);
    const auto whole = render(timer_hz, events, until);
    // Every sample up to `until` is out, none after it.
    EXPECT_EQ(whole.size(), until * machine::kSampleRate / timer_hz + 1);
    for (Clocks chunk : {Clocks{1}, Clocks{64}, Clocks{4096}}) {
        const auto pcm = render(timer_hz, events, until, [chunk] { return chunk; });
        EXPECT_TRUE(pcm == whole) << "chunks of " << chunk;
    }
    std::mt19937 random(7);
    const auto pcm = render(timer_hz, events, until, [&random] { return Clocks{1} + random() % 20000; });
    EXPECT_TRUE(pcm == whole) << "random chunks";
}

INSTANTIATE_TEST_SUITE_P(Clocks, BeeperChunkTest, testing::ValuesIn(kTimerClocks),
                         [](const auto& info) { return clock_name(info.param).substr(0, 1); });

TEST(BeeperRenderTest, NewCountWaitsForTheHalfCycleToEnd) {
    // Count 1000 is high until clock 500: a count written anywhere in that
    // half sounds the same; a restart at the same clock does not.
    const auto at = [](Clocks t, BeeperChange kind) {
        return render(machine::kClockHz24576,
                      {{0, BeeperChange::kInit, 1000}, {0, BeeperChange::kOn, 0}, {t, kind, 300}}, 60000);
    };
    const auto early = at(100, BeeperChange::kCount);
    EXPECT_TRUE(early == at(499, BeeperChange::kCount));
    EXPECT_FALSE(early == at(100, BeeperChange::kInit));
    EXPECT_FALSE(early == at(500, BeeperChange::kCount));  // the next half-cycle's end
}

TEST(BeeperRenderTest, SilentWhileTheGateIsOff) {
    for (std::uint32_t timer_hz : kTimerClocks) {
        const auto pcm = render(timer_hz, {{0, BeeperChange::kInit, 5586}, {1000, BeeperChange::kCount, 25}},
                                seconds(timer_hz, 0.1));
        EXPECT_EQ(std::count(pcm.begin(), pcm.end(), 0.0f), static_cast<long>(pcm.size()));
    }
}

TEST(BeeperRenderTest, GateOnSoundsTheCounterWhereverItIs) {
    // The counter runs with the gate off, so opening it late sounds the same
    // waveform as opening it early, from that moment on.
    const Clocks until = seconds(machine::kClockHz24576, 0.2);
    const auto late = render(machine::kClockHz24576,
                             {{0, BeeperChange::kInit, 5586}, {100000, BeeperChange::kOn, 0}}, until);
    const auto early = render(machine::kClockHz24576, tone(5586), until);
    const Spectrum a(late, 4096, 4096, kRate), b(early, 4096, 4096, kRate);
    EXPECT_NEAR(a.peak_hz(20, 20000), b.peak_hz(20, 20000), 0.01);
    EXPECT_NEAR(a.peak_dbfs(20, 20000), b.peak_dbfs(20, 20000), 0.1);
    EXPECT_EQ(late[1000], 0.0f);  // before the gate opened
}

TEST(BeeperRenderTest, EarlyChangeHappensAsSoonAsItStillCan) {
    machine::BeeperRenderer renderer(machine::kClockHz24576);
    std::vector<float> pcm;
    renderer.push({0, BeeperChange::kInit, 5586});
    renderer.render(10000, pcm);
    renderer.push({5000, BeeperChange::kOn, 0});  // already rendered past
    renderer.render(200000, pcm);
    EXPECT_EQ(pcm.size(), 200000u * 5 / 256 + 1);
    EXPECT_NE(pcm.back(), 0.0f);
}

}  // namespace
