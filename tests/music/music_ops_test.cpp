// The music operations: result codes, what each does to a playing song, and
// music_wait_end on the virtual clock.
#include "music_fixture.h"

namespace music_test {
namespace {

using machine::BeeperChange;

// Song 1: 16 cycles, voice 1 outlasting voices 0 and 2 (8 cycles each);
// song 2: 8 cycles, its voice 1 ending after the first.
const char* const kSongs = "O4 L8 C D, O3 L2 E*O5 L32 C D E F G A B >C, C32";

// Each test begins with both songs loaded, none selected and an empty beeper log, so an event seen
// later comes from the test's own calls.
class Operations : public MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        ASSERT_EQ(load(kSongs), 0);
        // Draining hands back the log and empties it; this call throws away what setup itself
        // logged.
        drain();
    }
    // Idles until `clocks` of machine time have passed.
    static void run_for(machine::Clocks clocks) {
        // The end is fixed once, before idling. The clock moves by whole idles, so the loop can
        // stop a little after it.
        const machine::Clocks until = machine::now() + clocks;
        while (machine::now() < until) machine::idle();
    }
    // True only for exactly two events at time `at`: first the count goes to 1229, then the gate
    // goes off. The size is tested first, so the indexing stays in range. 1229 belongs to the
    // 2.4576 MHz clock; on the 1.9968 MHz clock the count would be 998.
    static bool silenced(const std::vector<machine::BeeperEvent>& log, machine::Clocks at) {
        return log.size() == 2 && log[0].kind == BeeperChange::kCount && log[0].count == 1229 &&
               log[0].time == at && log[1].kind == BeeperChange::kOff && log[1].time == at;
    }
};

TEST_F(Operations, StartBeforeAnySelectIsRefused) {
    EXPECT_EQ(music_start(), 5);
    // At 2458 clocks per tick this is about 40 ticks, or two 20-tick steps, enough for a song that
    // had started to be heard.
    run_for(100'000);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(music::player.sequencer.playing, 0);
}

TEST_F(Operations, SelectOutsideTheSongsIsRefusedAndThePlayingSongPlaysOn) {
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    run_steps(5);
    drain();
    // Songs count from 1 and two are loaded, so 0 and 3 are the nearest numbers outside the range
    // on either side.
    for (std::int16_t song : {0, 3, -1, 17}) {
        EXPECT_EQ(music_select(song), 5) << song;
    }
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(music::player.sequencer.playing, 1);
    EXPECT_EQ(music::player.sequencer.selected, 1);
    // Three steps make one whole cycle, so voices 0 and 1 both get a turn and the tone has to
    // change.
    run_steps(3);
    EXPECT_FALSE(drain().empty());
}

TEST_F(Operations, SelectDuringPlaySilencesAtOnceAndWaitsForStart) {
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    run_steps(4);
    drain();
    ASSERT_EQ(music_select(2), 0);
    EXPECT_TRUE(silenced(drain(), machine::now()));
    EXPECT_EQ(music::player.sequencer.playing, 0);
    // About 813 ticks, well over the 480 that song 2 lasts (8 cycles of 3 steps of 20 ticks), so a
    // start without music_start would show.
    run_for(2'000'000);
    EXPECT_TRUE(drain().empty());
    // music_start plays song 2 from its beginning.
    ASSERT_EQ(music_start(), 0);
    // music_start reads the first note itself; no step has run yet.
    EXPECT_EQ(music::player.sequencer.voice[0].note, 'C');
    EXPECT_EQ(music::player.sequencer.voice[0].octave, 5);
    // Neither select nor start puts the turn back to 0. The four steps before were turns 0, 1, 2,
    // 0, so three more are needed to reach voice 0.
    run_steps(3);  // the turn runs on: turns 1, 2, then voice 0's
    const Tone tone = tone_at(drain(), machine::now());
    EXPECT_TRUE(tone.on);
    // The count of C in octave 5; song 1's C in octave 4 would give 9398.
    EXPECT_EQ(tone.count, 4699);
}

TEST_F(Operations, StartOnAPlayingSongStartsItAgain) {
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    // An L8 note lasts 4 cycles, or 12 steps, so after 15 steps C is over and D has had one cycle.
    run_steps(15);  // voice 0 is on D by now
    EXPECT_EQ(music::player.sequencer.voice[0].note, 'D');
    ASSERT_EQ(music_start(), 0);
    EXPECT_EQ(music::player.sequencer.playing, 1);
    EXPECT_EQ(music::player.sequencer.voice[0].note, 'C');
    // The full 4 cycles of an L8 note, so C is counted from its beginning again.
    EXPECT_EQ(music::player.sequencer.voice[0].remaining, 4);
}

TEST_F(Operations, StopWhenNothingPlaysLeavesTheBeeperAlone) {
    EXPECT_EQ(music_stop(), 6);
    ASSERT_EQ(music_select(1), 0);
    // Drops whatever select may have logged, so the check below sees stop alone.
    drain();
    EXPECT_EQ(music_stop(), 6);
    EXPECT_TRUE(drain().empty());
    ASSERT_EQ(music_start(), 0);
    run_steps(2);
    drain();
    EXPECT_EQ(music_stop(), 0);
    EXPECT_TRUE(silenced(drain(), machine::now()));
    EXPECT_EQ(music_stop(), 6);
    EXPECT_TRUE(drain().empty());
}

TEST_F(Operations, WaitEndWhenNothingPlaysReturnsAtOnce) {
    const machine::Clocks before = machine::now();
    EXPECT_EQ(music_wait_end(), 6);
    ASSERT_EQ(music_select(1), 0);
    EXPECT_EQ(music_wait_end(), 6);
    // Even one idle would move the clock, so equal times prove that the wait never idled.
    EXPECT_EQ(machine::now(), before);
}

TEST_F(Operations, WaitEndOnARepeatingSongEndsItsCurrentPass) {
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    // 60 steps are one pass of 48 and 12 more, which leaves 36 for the wait to play: 96 steps of
    // 20 ticks in all.
    run_steps(60);  // into the second pass of the 48-step song
    drain();
    EXPECT_EQ(music_wait_end(), 0);
    EXPECT_EQ(music::player.sequencer.playing, 0);
    EXPECT_EQ(music::player.sequencer.ticks, 96u * 20);
    // The wait ends a repeating song yet leaves the repeat setting on.
    EXPECT_EQ(music::player.sequencer.repeat, 1);
    const auto log = drain();
    // Guards the calls to back(), which must not be made on an empty log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back().kind, BeeperChange::kOff);
    EXPECT_EQ(log.back().time, machine::now());
    // Stopped: the next steps change nothing, and stop has nothing to stop.
    run_steps(10);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(music_stop(), 6);
}

TEST_F(Operations, WaitEndKeepsRepeatOff) {
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    music_repeat_off();
    EXPECT_EQ(music_wait_end(), 0);
    EXPECT_EQ(music::player.sequencer.repeat, 0);
    // With repeat off the wait covers the first pass only: 16 cycles of 3 steps.
    EXPECT_EQ(music::player.sequencer.ticks, 48u * 20);
}

TEST_F(Operations, RepeatOffEndsTheSongByItself) {
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    music_repeat_off();
    // One step short of the 48 in a pass, to pin the end to the very last step.
    run_steps(47);
    EXPECT_EQ(music::player.sequencer.playing, 1);
    run_steps(1);
    EXPECT_EQ(music::player.sequencer.playing, 0);
    EXPECT_EQ(drain().back().kind, BeeperChange::kOff);
}

// music_repeat_off holds only until the next music_start, so a caller wanting a single pass must
// call it after starting.
TEST_F(Operations, StartTurnsRepeatOnAgain) {
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    music_repeat_off();
    ASSERT_EQ(music_start(), 0);
    run_steps(48);
    EXPECT_EQ(music::player.sequencer.playing, 1);  // into its second pass
}

TEST_F(Operations, SelectEmptiesTheEndedSet) {
    ASSERT_EQ(music_select(2), 0);
    ASSERT_EQ(music_start(), 0);
    // Five whole cycles: voice 1 ended after the first, hence bit 1 alone, and the turn is back at
    // 0, as the exact tick count below needs.
    run_steps(15);
    EXPECT_EQ(music::player.sequencer.ended, 0b010);
    EXPECT_EQ(music_stop(), 0);
    // Song 1 must last its full 16 cycles, not end with its voices 0 and 2.
    ASSERT_EQ(music_select(1), 0);
    EXPECT_EQ(music::player.sequencer.ended, 0);
    ASSERT_EQ(music::player.sequencer.turn, 0);
    ASSERT_EQ(music::player.sequencer.tick_phase, 0);
    // The tick counter is not reset by select or start, so the length is measured as a difference.
    const std::uint64_t start = music::player.sequencer.ticks;
    ASSERT_EQ(music_start(), 0);
    EXPECT_EQ(music_wait_end(), 0);
    EXPECT_EQ(music::player.sequencer.ticks - start, 48u * 20);
}

TEST_F(Operations, SecondInitKeepsTheSongs) {
    EXPECT_EQ(music_init(100), 0);
    EXPECT_EQ(music::player.store.song_count, 2);
    // The size passed to a second init is ignored; the store keeps its 8192 bytes.
    EXPECT_EQ(music::player.store.size, 8192);
    EXPECT_EQ(music_select(2), 0);
}

TEST_F(Operations, InitSizeZeroOrNegativeTakes4096) {
    for (std::int16_t size : {0, -1, -32768}) {
        install(machine::TimerClock::k2_4576MHz, size);
        EXPECT_EQ(music::player.store.size, 4096) << size;
        EXPECT_EQ(load(std::string(4095, 'C')), 0);
        // Loading adds to the songs already stored, so a new install is needed to try the
        // 4096-character text on an empty store. It fails because a text needs at least one byte
        // beyond its own length.
        install(machine::TimerClock::k2_4576MHz, size);
        EXPECT_EQ(load(std::string(4096, 'C')), 3);
    }
    install(machine::TimerClock::k2_4576MHz, 32767);
    EXPECT_EQ(music::player.store.size, 32767);
}

TEST_F(Operations, TermStopsTheSongAndUnhooksTheTimer) {
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    run_steps(3);
    drain();
    music_term();
    EXPECT_TRUE(silenced(drain(), machine::now()));
    EXPECT_FALSE(machine::timer_running());
    // Not installed: every operation answers at once.
    EXPECT_EQ(music_select(1), 5);
    EXPECT_EQ(music_start(), 5);
    EXPECT_EQ(music_stop(), 6);
    EXPECT_EQ(music_wait_end(), 6);
    music_repeat_off();
    music_term();
    EXPECT_TRUE(drain().empty());
    // A later init starts afresh.
    ASSERT_EQ(music_init(8192), 0);
    EXPECT_TRUE(machine::timer_running());
    EXPECT_EQ(music::player.store.song_count, 0);
    EXPECT_EQ(music::player.sequencer.repeat, 1);
    EXPECT_EQ(music_select(1), 5);
}

TEST_F(Operations, ResetForgetsAnInstallThatNeverEnded) {
    // A run that stopped without music_term (the program ran again in the
    // same process): the reset leaves nothing of it, so music_init installs
    // afresh instead of finding the player installed.
    ASSERT_EQ(load("T200 C"), 0);
    // The two songs from SetUp are still stored, which makes the one just loaded number 3.
    ASSERT_EQ(music_select(3), 0);
    ASSERT_EQ(music_start(), 0);
    music_repeat_off();
    run_steps(2);
    // Together with T200, song 3 and repeat off, this moves the state away from its defaults, so
    // the checks below can tell a reset from leftovers.
    music::echo_writer_set([](const char*) {});
    music::player_reset();
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    drain();
    // A size other than the 8192 in use shows that this init really installs.
    ASSERT_EQ(music_init(1000), 0);
    const music::Player& player = music::player;
    EXPECT_EQ(player.store.size, 1000);
    EXPECT_EQ(player.store.song_count, 0);
    EXPECT_EQ(player.sequencer.playing, 0);
    EXPECT_EQ(player.sequencer.repeat, 1);
    EXPECT_EQ(player.sequencer.selected, 0);
    EXPECT_EQ(player.sequencer.tempo, 120);
    EXPECT_EQ(player.sequencer.ticks, 0u);
    EXPECT_EQ(player.echo_writer, &console_write);
    EXPECT_EQ(music_start(), 5);
    EXPECT_TRUE(machine::timer_running());
}

TEST_F(Operations, ResultCodesOfAWholeSession) {
    struct Call {
        const char* what;
        int (*call)();
        int result;
    };
    // The order matters, as each row runs on the state left by the rows above. Song 1 stays
    // selected after its end, after a stop and after the refused select of 3, so it can be started
    // again; selecting 2 stops it, so the last stop gives 6.
    const Call calls[] = {
        {"start before select", [] { return music_start(); }, 5},
        {"stop before start", [] { return music_stop(); }, 6},
        {"wait before start", [] { return music_wait_end(); }, 6},
        {"select 1", [] { return music_select(1); }, 0},
        {"start", [] { return music_start(); }, 0},
        {"wait end", [] { return music_wait_end(); }, 0},
        {"stop after the end", [] { return music_stop(); }, 6},
        {"start again", [] { return music_start(); }, 0},
        {"stop", [] { return music_stop(); }, 0},
        {"select 3", [] { return music_select(3); }, 5},
        {"start song 1 again", [] { return music_start(); }, 0},
        {"select 2", [] { return music_select(2); }, 0},
        {"stop a selected song", [] { return music_stop(); }, 6},
    };
    for (const Call& c : calls) EXPECT_EQ(c.call(), c.result) << c.what;
}

}  // namespace
}  // namespace music_test
