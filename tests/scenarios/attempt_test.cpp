// Scenarios of the attempt: a whole run of 20 crossings, false starts, time
// up, and ESC at every stage.
#include <gtest/gtest.h>

#include "scenario.h"

namespace scenario {
namespace {

// Gives the song numbers in the order they were heard, so a test can compare the whole sequence
// and also catch a song too many.
std::vector<int> songs_of(const Folder& folder) { return songs_heard(folder.read("beeper.log")); }

// Plays one script and checks three moments: before the run, when the record is announced, and
// after the attempt's own times are cleared. Times are compared with the Attempt that the play
// returns, so a change of timing in the script needs no new numbers here.
TEST(Attempt, TwentyCrossingsShowSplitsLapsAndBecomeTheRecord) {
    Folder folder("full");
    const Outcome run = folder.play("full_attempt");
    ASSERT_EQ(run.status, 0) << run.err;
    // This has to stop the test on failure, because the next line indexes the first attempt.
    ASSERT_EQ(run.attempts.size(), 1u);
    const Attempt& a = run.attempts[0];

    const Screen ready(folder.read("ready.txt"));
    EXPECT_EQ(ready.glyphs(1, 2, 38), "TOLVAR SPORTS VOL.3 <Quindel> VER.1.00");
    EXPECT_EQ(ready.glyphs(13, 2, 6), "READY!");
    EXPECT_EQ(ready.glyphs(10, 52, 7), "GAIN=00");
    // The figure astride the centre line, the player's zone 3 lit.
    EXPECT_EQ(pixel(folder / "ready.png", 150, 100), game_colour(6));
    EXPECT_EQ(pixel(folder / "ready.png", 250, 100), game_colour(7));
    EXPECT_EQ(pixel(folder / "ready.png", 30, 100), game_colour(4));
    EXPECT_EQ(pixel(folder / "ready.png", 250, 184), game_colour(5));
    EXPECT_EQ(pixel(folder / "ready.png", 100, 184), game_colour(1));
    EXPECT_EQ(pixel(folder / "ready.png", 205, 184), game_colour(15));
    // The first step: the left foot out into zone 1, the cell it left
    // erased; the left line marker is the target.
    EXPECT_EQ(pixel(folder / "first_step.png", 30, 100), game_colour(14));
    EXPECT_EQ(pixel(folder / "first_step.png", 150, 100), game_colour(4));
    EXPECT_EQ(pixel(folder / "first_step.png", 250, 100), game_colour(11));
    EXPECT_EQ(pixel(folder / "first_step.png", 75, 184), game_colour(10));
    EXPECT_EQ(pixel(folder / "first_step.png", 30, 184), game_colour(5));

    // The two captures share their coordinates: one holds the characters, the other a colour
    // letter for the same cell. Reading both at the same row and column ties each time to its
    // colour.
    const Screen text(folder.read("record.txt"));
    const Screen colours(folder.read("record.attrs"));
    EXPECT_EQ(text.glyphs(10, 52, 7), "GAIN=20");
    EXPECT_EQ(text.glyphs(11, 52, 10), "LOST=00000");
    EXPECT_EQ(text.glyphs(13, 2, 22), "YOU UPDATE THE RECORD!");
    // The four splits stand 17 columns apart, at 18, 35, 52 and 69. Row 15 is this attempt and row
    // 18 the record; they agree because the attempt has just become the record.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text.time(15, 18 + 17 * i), tick_time(a.split(i)));
        EXPECT_EQ(text.time(18, 18 + 17 * i), tick_time(a.split(i)));
        EXPECT_EQ(colours.glyphs(15, 18 + 17 * i, 5), "ccccc");
        EXPECT_EQ(colours.glyphs(18, 18 + 17 * i, 5), "yyyyy");
    }
    // Laps 1 to 3 stand at columns 27, 44 and 61: row 16 for this attempt, row 19 for the record,
    // row 21 for the best laps. The best lap 0 has its place on row 20 and is checked after the
    // loop.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text.time(16, 10 + 17 * i), tick_time(a.lap(i)));
        EXPECT_EQ(text.time(19, 10 + 17 * i), tick_time(a.lap(i)));
        EXPECT_EQ(text.time(21, 10 + 17 * i), tick_time(a.lap(i)));
        EXPECT_EQ(colours.glyphs(19, 10 + 17 * i, 5), "yyyyy");
        EXPECT_EQ(colours.glyphs(21, 10 + 17 * i, 5), "yyyyy");
    }
    EXPECT_EQ(text.time(20, 18), tick_time(a.lap(0)));
    EXPECT_EQ(colours.glyphs(20, 18, 5), "yyyyy");
    // The best-lap sums are the splits, drawn in green.
    EXPECT_EQ(text.glyphs(20, 33, 7), "(" + tick_time(a.split(1)) + ")");
    // With no earlier record each best lap is this run's lap, so the sum up to lap i equals split
    // i. For example, laps of 301, 311, 318 and 304 ticks add up to 612, 930 and 1234.
    EXPECT_EQ(text.glyphs(20, 50, 7), "(" + tick_time(a.split(2)) + ")");
    EXPECT_EQ(text.glyphs(20, 67, 6), "(" + tick_time(a.split(3)));
    EXPECT_EQ(colours.glyphs(20, 33, 7), "ggggggg");

    const Screen after(folder.read("after.txt"));
    const Screen after_colours(folder.read("after.attrs"));
    // The attempt's row is back at zero while the record's row keeps its times. Its colour letter
    // has gone from y to g, so y marks a record just set and g a standing one.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after.time(15, 18 + 17 * i), "00:00");
        EXPECT_EQ(after.time(18, 18 + 17 * i), tick_time(a.split(i)));
        EXPECT_EQ(after_colours.glyphs(18, 18 + 17 * i, 5), "ggggg");
    }
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(after.time(16, 10 + 17 * i), "00:00");
        EXPECT_EQ(after_colours.glyphs(16, 10 + 17 * i, 5), "ccccc");
        EXPECT_EQ(after_colours.glyphs(21, 10 + 17 * i, 5), "ggggg");
    }
    EXPECT_EQ(after_colours.glyphs(20, 18, 5), "ggggg");

    // Three counts, the start signal, the record jingle.
    EXPECT_EQ(songs_of(folder), (std::vector<int>{2, 2, 2, 3, 6}));

    // The order is that of the record file: four splits, four laps, four best laps. The laps are
    // used twice because a first record also sets all the best laps.
    std::uint16_t expected[12];
    for (int i = 0; i < 4; ++i) {
        expected[i] = a.split(i);
        expected[4 + i] = a.lap(i);
        expected[8 + i] = a.lap(i);
    }
    EXPECT_EQ(folder.read("quindel.SCR"), record_file_text(expected));
    EXPECT_NE(run.out.find("ver.1.00\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// One play holds three false starts, one in each count. The captures are named after the count in
// which the button was pressed.
TEST(Attempt, ButtonDuringEachCountIsAFalseStart) {
    Folder folder("false-starts");
    const Outcome run = folder.play("false_starts");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"flying_3.txt", "flying_2.txt", "flying_1.txt"}) {
        SCOPED_TRACE(name);
        const Screen screen(folder.read(name));
        // The ten blanks after the word are part of the check: they show that nothing of a longer
        // or earlier message is left in those cells.
        EXPECT_EQ(screen.glyphs(13, 2, 17), "FLYING!          ");
        EXPECT_EQ(screen.glyphs(15, 18, 5), "00:00");
    }
    EXPECT_EQ(Screen(folder.read("ready_again.txt")).glyphs(13, 2, 6), "READY!");
    // Song 2 once per count begun, then song 4; nothing else.
    EXPECT_EQ(songs_of(folder), (std::vector<int>{2, 4, 2, 2, 4, 2, 2, 2, 4}));
    // The total for 20 crossings is still 0, and with that entry at 0 the record file is not
    // written.
    EXPECT_FALSE(folder.exists("quindel.SCR"));
}

// A split is taken at every fifth crossing. Twelve crossings pass 5 and 10, so splits 0 and 1 and
// lap 1 stand, while the places for 15 and 20 stay at zero.
TEST(Attempt, TimeUpAfterTwelveCrossingsKeepsTheFirstTwoSplits) {
    Folder folder("time-up-12");
    const Outcome run = folder.play("time_up_12");
    ASSERT_EQ(run.status, 0) << run.err;
    const Attempt& a = run.attempts.at(0);
    const Screen screen(folder.read("time_up.txt"));
    EXPECT_EQ(screen.glyphs(13, 2, 31), "TIME UP!                       ");
    EXPECT_EQ(screen.glyphs(10, 52, 7), "GAIN=12");
    EXPECT_EQ(screen.time(15, 18), tick_time(a.split(0)));
    EXPECT_EQ(screen.time(15, 35), tick_time(a.split(1)));
    EXPECT_EQ(screen.time(15, 52), "00:00");
    EXPECT_EQ(screen.time(15, 69), "00:00");
    EXPECT_EQ(screen.time(16, 27), tick_time(a.lap(1)));
    EXPECT_EQ(screen.time(16, 44), "00:00");
    EXPECT_EQ(screen.time(16, 61), "00:00");
    EXPECT_EQ(Screen(folder.read("time_up.attrs")).glyphs(13, 2, 8), "wwwwwwww");
    // No results for an attempt short of 20: no message, no jingle.
    EXPECT_EQ(Screen(folder.read("next.txt")).glyphs(13, 2, 6), "READY!");
    // Song 4 is also the one heard after a false start; song 6, heard when a record is set, must
    // be absent.
    EXPECT_EQ(songs_of(folder), (std::vector<int>{2, 2, 2, 3, 4}));
    EXPECT_FALSE(folder.exists("quindel.SCR"));
}

// The counterpart of the last-tick test below: here the twentieth crossing must not count. GAIN
// stays at 19, split 2 from crossing 15 stands, and split 3 and lap 3 remain zero.
TEST(Attempt, TwentiethCrossingAtTheTimeLimitIsTooLate) {
    Folder folder("time-up-19");
    const Outcome run = folder.play("time_up_19");
    ASSERT_EQ(run.status, 0) << run.err;
    const Attempt& a = run.attempts.at(0);
    const Screen screen(folder.read("time_up.txt"));
    EXPECT_EQ(screen.glyphs(13, 2, 8), "TIME UP!");
    EXPECT_EQ(screen.glyphs(10, 52, 7), "GAIN=19");
    EXPECT_EQ(screen.time(15, 52), tick_time(a.split(2)));
    EXPECT_EQ(screen.time(15, 69), "00:00");
    EXPECT_EQ(screen.time(16, 61), "00:00");
    EXPECT_FALSE(folder.exists("quindel.SCR"));
}

// A second has 56 ticks, so 60 seconds are 3360 ticks and the last one that counts is 3359. That
// is 59 * 56 = 3304 plus 55 ticks, and 55 * 100 / 56 rounds down to 98, hence 59:98.
TEST(Attempt, TwentiethCrossingAtTheLastTickCompletes) {
    Folder folder("last-tick");
    const Outcome run = folder.play("last_tick");
    ASSERT_EQ(run.status, 0) << run.err;
    const Screen screen(folder.read("record.txt"));
    EXPECT_EQ(screen.time(15, 69), "59:98");
    EXPECT_EQ(screen.time(18, 69), "59:98");
    // The file holds the raw ticks next to the time word, so this pins the exact tick, and the
    // word uses an apostrophe where the screen has a colon.
    EXPECT_NE(folder.read("quindel.SCR").find("RECORD(20):       03359 (59'98)\r\n"), std::string::npos);
}

TEST(Attempt, HeldButtonWithoutAStepCountsLostTicks) {
    Folder folder("lost");
    const Outcome run = folder.play("lost_count");
    ASSERT_EQ(run.status, 0) << run.err;
    const Screen screen(folder.read("lost.txt"));
    EXPECT_EQ(screen.glyphs(11, 52, 10), "LOST=00010");
    EXPECT_EQ(screen.glyphs(10, 52, 7), "GAIN=00");
    // No step: the figure still stands astride the centre line.
    EXPECT_EQ(pixel(folder / "lost.png", 150, 100), game_colour(6));
    // Colour 5 at this height marks the player's lit zone, as it does for zone 3 on the ready
    // screen. Here it is the middle zone, so the player has moved while the figure has not.
    EXPECT_EQ(pixel(folder / "lost.png", 150, 184), game_colour(5));
}

TEST(Attempt, ButtonPressedOnTheTickTheCountdownEndsIsJudgedByTheFirstPass) {
    Folder folder("countdown-end");
    const Outcome run = folder.play("countdown_end");
    ASSERT_EQ(run.status, 0) << run.err;
    // In zone 3 the left button makes no step: one lost tick, no false start.
    const Screen lost(folder.read("lost_at_go.txt"));
    // GO! in the message cells shows that the press was not taken as a false start, which would
    // have put FLYING! there.
    EXPECT_EQ(lost.glyphs(13, 2, 3), "GO!");
    EXPECT_EQ(lost.glyphs(11, 52, 10), "LOST=00001");
    // In zone 1 it is the first step: the left foot out into zone 1.
    EXPECT_EQ(pixel(folder / "step_at_go.png", 30, 100), game_colour(14));
    // These are the same two points and colours as in the first step of the full attempt: the foot
    // is out and the cell it left is erased.
    EXPECT_EQ(pixel(folder / "step_at_go.png", 150, 100), game_colour(4));
    const Screen crossing(folder.read("crossing.txt"));
    EXPECT_EQ(crossing.glyphs(10, 52, 7), "GAIN=01");
    // Zero here shows that the press was used as a step and not also counted as a lost tick.
    EXPECT_EQ(crossing.glyphs(11, 52, 10), "LOST=00000");
}

TEST(Attempt, EscapeAtReadyEndsTheProgram) {
    Folder folder("escape-ready");
    const Outcome run = folder.play("escape_ready");
    ASSERT_EQ(run.status, 0) << run.err;
    // Into a file: plain text, LF line ends, no colours.
    EXPECT_EQ(run.out, "Tolvar Sports vol.3 \xE3\x80\x8CQuindel\xE3\x80\x8D ver.1.00\n"
                       "Linux port by the quindel project\n");
    EXPECT_FALSE(folder.exists("quindel.SCR"));
}

// ESC in the countdown or in the run abandons only the attempt: the script
// waits for the next "READY!", which never comes if the program ended.
TEST(Attempt, EscapeInTheCountdownOrRunAbandonsTheAttempt) {
    // Each script plays in a folder of its own, so the check that no record file exists cannot be
    // upset by the other script.
    for (const char* script : {"escape_countdown", "escape_run"}) {
        SCOPED_TRACE(script);
        Folder folder(script);
        const Outcome run = folder.play(script);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Screen(folder.read("ready_again.txt")).glyphs(13, 2, 6), "READY!");
        EXPECT_FALSE(folder.exists("quindel.SCR"));
    }
}

// Leaving at this point must not cost the player the record: the program ends normally, and the
// file holds the total of the attempt just finished.
TEST(Attempt, EscapeAtTheClosingClickEndsTheProgramAndKeepsTheRecord) {
    Folder folder("escape-closing");
    const Outcome run = folder.play("escape_closing");
    ASSERT_EQ(run.status, 0) << run.err;
    const Attempt& a = run.attempts.at(0);
    const std::string file = folder.read("quindel.SCR");
    // A full table is 12 lines of 33 bytes, CR and LF included, which makes 396.
    ASSERT_EQ(file.size(), 396u);
    char line[40];
    // The text is 18 characters of label and blanks plus five digits, so it fits the buffer with
    // its end mark. The zero padding is needed to match the stored form, where 1234 is written
    // 01234.
    std::snprintf(line, sizeof line, "RECORD(20):       %05u", a.split(3));
    EXPECT_NE(file.find(line), std::string::npos) << file;
    EXPECT_NE(run.out.find("ver.1.00"), std::string::npos);
}

}  // namespace
}  // namespace scenario
