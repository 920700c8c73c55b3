// The sequencer heard through the beeper's change log: which count sounds in
// which 20-tick slice, how long a song lasts, and how the timer follows the
// tempo, on both timer clocks.
#include <array>
#include <cmath>

#include "music_fixture.h"

namespace music_test {
namespace {

using machine::TimerClock;
using Cycle = std::array<std::uint16_t, 3>;  // what sounds in turns 0, 1, 2

std::vector<std::uint16_t> flatten(const std::vector<Cycle>& cycles) {
    std::vector<std::uint16_t> slices;
    for (const Cycle& cycle : cycles) slices.insert(slices.end(), cycle.begin(), cycle.end());
    return slices;
}

std::uint16_t scaled(TimerClock clock, std::uint16_t count) {
    return clock == TimerClock::k2_4576MHz ? count : static_cast<std::uint16_t>(count * 998u / 1229u);
}

// Tone counts on the 2.4576 MHz clock.
constexpr std::uint16_t C3 = 18796, E3 = 14916, G3 = 12540;
constexpr std::uint16_t C4 = 9398, D4 = 8374, E4 = 7458, F4 = 7042, G4 = 6270, A4 = 5586, B4 = 4976, C5 = 4699;
constexpr std::uint16_t REST4 = 25, REST5 = 12;
constexpr std::uint16_t OFF = 0;

// The jingle of the music file example: voice 0 T150O4L8CDEG, voice 1 O3C2.
const char* const kJingle = "; jingle\r\nt150 o4 l8 cdeg, o3 c2\r\n*";

class WorkedExample : public MusicTest, public ::testing::WithParamInterface<TimerClock> {};

TEST_P(WorkedExample, CycleTableAndLength) {
    const TimerClock clock = GetParam();
    install(clock);
    load_and_select(kJingle);
    const std::uint16_t tick_count = clock == TimerClock::k2_4576MHz ? 1966 : 1596;
    EXPECT_EQ(music::player.sequencer.tempo, 150);
    EXPECT_EQ(music::player.sequencer.tick_count, tick_count);

    std::vector<Cycle> cycles;
    for (std::uint16_t note : {C4, D4, E4, G4}) {
        for (int i = 0; i < 3; ++i) cycles.push_back({note, C3, C3});
        cycles.push_back({C3, C3, C3});  // voice 0 releases, voice 1 sustains
    }
    cycles.back() = {G4, G4, OFF};  // voice 1 releases too; the song ends
    std::vector<std::uint16_t> expected = flatten(cycles);
    for (auto& count : expected) count = scaled(clock, count);

    const Played played = play_once();
    EXPECT_EQ(played.slices, expected);
    EXPECT_EQ(played.ticks, 960u);
    ASSERT_EQ(played.steps.size(), 48u);
    for (std::size_t i = 1; i < played.steps.size(); ++i)
        EXPECT_EQ(played.steps[i] - played.steps[0], i * 20 * tick_count) << "step " << i;
    const Tone last = tone_at(played.log, played.steps.back());
    EXPECT_EQ(last.count, clock == TimerClock::k2_4576MHz ? 1229 : 998);
    EXPECT_FALSE(last.on);
    EXPECT_EQ(played.log.back().time, played.steps.back());
}

INSTANTIATE_TEST_SUITE_P(BothClocks, WorkedExample,
                         ::testing::Values(TimerClock::k2_4576MHz, TimerClock::k1_9968MHz));

struct TurnCase {
    const char* name;
    const char* song;
    std::vector<Cycle> cycles;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.song; }

class TurnRules : public MusicTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnRules, SlicesOfEachCycle) {
    load_and_select(GetParam().song);
    const Played played = play_once();
    const std::vector<std::uint16_t> expected = flatten(GetParam().cycles);
    EXPECT_EQ(played.slices, expected);
    EXPECT_EQ(played.ticks, expected.size() * 20);
}

std::vector<Cycle> repeat(int times, Cycle cycle) { return std::vector<Cycle>(times, cycle); }

std::vector<Cycle> operator+(std::vector<Cycle> a, const std::vector<Cycle>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const TurnCase kTurnCases[] = {
    {"VoiceZeroAloneMergesEqualNotes", "O4 L8 C C", repeat(7, {C4, C4, C4}) + repeat(1, {C4, C4, OFF})},
    {"VoiceOneAloneFallsSilentInItsLastCycle", "R4, O4 L8 E G",
     repeat(3, {E4, E4, E4}) + repeat(1, {REST4, REST4, REST4}) + repeat(3, {G4, G4, G4}) +
         repeat(1, {REST4, REST4, OFF})},
    {"VoiceOneWithLegatoLosesOnlyVoiceZerosSlice", "R4, N1 O4 L8 E G",
     repeat(3, {E4, E4, E4}) + repeat(1, {REST4, E4, E4}) + repeat(3, {G4, G4, G4}) + repeat(1, {REST4, G4, OFF})},
    {"VoiceOneInLength32LosesOnlyVoiceZerosSlice", "R4, O4 L32 EGEGEGEG",
     repeat(1, {REST4, E4, E4}) + repeat(1, {REST4, G4, G4}) + repeat(1, {REST4, E4, E4}) +
         repeat(1, {REST4, G4, G4}) + repeat(1, {REST4, E4, E4}) + repeat(1, {REST4, G4, G4}) +
         repeat(1, {REST4, E4, E4}) + repeat(1, {REST4, G4, OFF})},
    {"TwoVoicesShareTwentyAndFortyTicks", "O4 L4 C, O3 L4 G", repeat(7, {C4, G3, G3}) + repeat(1, {C4, C4, OFF})},
    {"ThreeVoicesTakeTwentyTicksEach", "O4 L8 C D, E4 R4, G2",
     repeat(3, {C4, E4, G4}) + repeat(1, {E4, E4, G4}) + repeat(3, {D4, E4, G4}) + repeat(1, {G4, G4, G4}) +
         repeat(7, {D4, D4, G4}) + repeat(1, {D4, D4, OFF})},
    {"AllRestingSoundsVoiceZerosRestTone", "O5 R4, R4, R4",
     repeat(7, {REST5, REST5, REST5}) + repeat(1, {REST5, REST5, OFF})},
    {"LegatoKeepsVoiceZerosLastCycle", "N1 O4 L8 C D, O3 L2 C",
     repeat(4, {C4, C3, C3}) + repeat(4, {D4, C3, C3}) + repeat(7, {D4, C3, C3}) + repeat(1, {D4, D4, OFF})},
    {"Length32KeepsVoiceZerosLastCycle", "O4 L32 C D E F G A B >C, O3 L4 E",
     repeat(1, {C4, E3, E3}) + repeat(1, {D4, E3, E3}) + repeat(1, {E4, E3, E3}) + repeat(1, {F4, E3, E3}) +
         repeat(1, {G4, E3, E3}) + repeat(1, {A4, E3, E3}) + repeat(1, {B4, E3, E3}) + repeat(1, {C5, C5, OFF})},
};

INSTANTIATE_TEST_SUITE_P(Song, TurnRules, ::testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TempoCase {
    TimerClock clock;
    std::uint16_t tempo;
    std::uint16_t tick_count;
    double ticks_per_second;
};
void PrintTo(const TempoCase& c, std::ostream* os) {
    *os << "T" << c.tempo << (c.clock == TimerClock::k2_4576MHz ? " at 2.4576 MHz" : " at 1.9968 MHz");
}

class TempoTable : public MusicTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(TempoTable, TickCountAndTimerRate) {
    const TempoCase& c = GetParam();
    install(c.clock);
    // Voice 0 sounds a new note in every turn 0, once per cycle of 60 ticks.
    load_and_select("T" + std::to_string(c.tempo) + " L32 CDCDCDCD");
    EXPECT_EQ(music::player.sequencer.tick_count, c.tick_count);
    EXPECT_NEAR(double(machine::timer_clock_hz()) / c.tick_count, c.ticks_per_second, 0.005);

    const Played played = play_once();
    ASSERT_EQ(played.steps.size(), 24u);
    // The first periods after music_init still run at the starting count.
    for (std::size_t i = 1; i < played.steps.size(); ++i)
        EXPECT_EQ(played.steps[i] - played.steps[i - 1], 20u * c.tick_count) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(Tempos, TempoTable,
                         ::testing::Values(TempoCase{TimerClock::k2_4576MHz, 30, 9832, 249.96},
                                           TempoCase{TimerClock::k2_4576MHz, 120, 2458, 999.84},
                                           TempoCase{TimerClock::k2_4576MHz, 240, 1229, 1999.67},
                                           TempoCase{TimerClock::k1_9968MHz, 30, 7984, 250.10},
                                           TempoCase{TimerClock::k1_9968MHz, 120, 1996, 1000.40},
                                           TempoCase{TimerClock::k1_9968MHz, 240, 998, 2000.80}));

class Sequencer : public MusicTest {};

TEST_F(Sequencer, InstallsTheTimerAtTempo120AndTheDefaultTone) {
    for (TimerClock clock : {TimerClock::k2_4576MHz, TimerClock::k1_9968MHz}) {
        install(clock);
        const bool fast = clock == TimerClock::k2_4576MHz;
        EXPECT_TRUE(machine::timer_running());
        EXPECT_EQ(music::player.sequencer.tick_count, fast ? 2458 : 1996);
        EXPECT_EQ(music::player.sequencer.tempo_product, fast ? 294960u : 239520u);
        const auto log = drain();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].kind, machine::BeeperChange::kInit);
        EXPECT_EQ(log[0].count, fast ? 1229 : 998);
        // The first tick comes one period of the starting count later.
        machine::idle();
        EXPECT_EQ(machine::now(), fast ? 2458u : 1996u);
        EXPECT_EQ(music::player.sequencer.ticks, 1u);
    }
}

TEST_F(Sequencer, TempoCommandTakesEffectAtTheNextTick) {
    // Voice 1 reads T60 when its first rest runs out, in cycle 4's turn 1,
    // in the middle of voice 0's notes.
    load_and_select("O4 L32 CDCDCDCDCD, R8 T60 R8");
    const Played played = play_once();
    ASSERT_GE(played.steps.size(), 16u);
    const auto span = [&](int i) { return played.steps[i] - played.steps[i - 1]; };
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(span(i), 20u * 2458) << "step " << i;
    // The tick of the turn itself has been reloaded already and the next one
    // reloads the new count: two periods of the old tempo, then the new one.
    EXPECT_EQ(span(11), 2u * 2458 + 18u * 4916);
    for (int i = 12; i < 16; ++i) EXPECT_EQ(span(i), 20u * 4916) << "step " << i;
    EXPECT_EQ(music::player.sequencer.tempo, 60);
}

TEST_F(Sequencer, RepeatingSongStartsAgainInTheSameStepAtItsLastTempo) {
    // Voice 0 changes the tempo after its first note; the restart does not
    // set it back.
    load_and_select("O4 L32 C T60 D E");
    ASSERT_EQ(music_start(), 0);
    drain();
    // One pass: voice 0 has three one-cycle notes, voices 1 and 2 rest 8.
    run_steps(24);
    EXPECT_EQ(music::player.sequencer.playing, 1);
    EXPECT_EQ(music::player.sequencer.tempo, 60);
    run_steps(1);  // the first turn of the second pass
    const auto log = drain();
    const Tone tone = tone_at(log, machine::now());
    EXPECT_TRUE(tone.on);
    EXPECT_EQ(tone.count, C4);
    EXPECT_EQ(music::player.sequencer.tick_count, 4916);
    // No stop came between the passes: the gate stayed on.
    for (const auto& event : log) EXPECT_NE(event.kind, machine::BeeperChange::kOff);
}

TEST_F(Sequencer, EndedVoiceCountsOnWithoutWrappingRound) {
    // Voice 1 ends after one cycle while voice 0 plays on for over 32768
    // cycles; its remaining steps must not wrap round to a sustaining count.
    load_and_select("O4 L1 " + std::string(1100, 'C') + ", E32");
    ASSERT_EQ(music_start(), 0);
    run_steps(3 * 33000);
    EXPECT_EQ(music::player.sequencer.playing, 1);
    EXPECT_LT(music::player.sequencer.voice[1].remaining, 0);
    EXPECT_EQ(music::player.sequencer.ended, 0b110);
}

}  // namespace
}  // namespace music_test
