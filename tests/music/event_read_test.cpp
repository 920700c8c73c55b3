// The event reader on single voice texts: the command language, the step
// counts of the lengths, and the tone count each note ends up with.
#include <cstring>

#include "music_fixture.h"

namespace music_test {
namespace {

using machine::TimerClock;

// A voice standing at the start of `text` (a buffer of its own).
class Reader : public MusicTest {
protected:
    // Points the voice at a copy of `text`. The voice and its bytes are members of the fixture, so
    // a second call replaces what an earlier returned reference reads.
    music::Voice& voice_at(const std::string& text) {
        buffer_.assign(text.begin(), text.end());
        // The reader stops at a zero byte; without it, reading would run past the end of the
        // buffer.
        buffer_.push_back(0);
        voice_.base = buffer_.data();
        // The row with the empty text shows the state this leaves: a rest, octave 4, length 4, 8
        // steps and no legato.
        music::voice_reset(voice_, 0);
        return voice_;
    }

private:
    std::vector<std::uint8_t> buffer_;
    music::Voice voice_;
};

struct ReadCase {
    const char* text;
    bool found;
    // The letter's code plus 8 for + and 16 for -, so C+ is 'C' + 8 and C with both signs is 'C' +
    // 24, in either order. A rest takes no sign.
    std::uint8_t note;
    // `remaining` counts steps, 32 to a whole note. A length between two powers of two counts as
    // the lower one: C3 lasts 16 steps like C2, and C7 lasts 8 like C4. A dot adds half, rounded
    // down: C15. is 4 + 2 = 6, while C32. stays at 1. A length of 0 or above 32 leaves the default
    // in force.
    std::int16_t octave, length, default_length, remaining;
    // `tempo` is what a sequencer at 120 holds once the reported tempo has been applied to it.
    std::uint16_t legato, tempo;
};
// GoogleTest finds this by argument-dependent lookup and names a failing row by its text instead
// of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FirstEvent : public Reader, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FirstEvent, Fields) {
    const ReadCase& c = GetParam();
    music::Voice& voice = voice_at(c.text);
    const music::Event event = music::event_read(voice);
    EXPECT_EQ(event.found, c.found);
    EXPECT_EQ(voice.note, c.note);
    EXPECT_EQ(voice.octave, c.octave);
    EXPECT_EQ(voice.length, c.length);
    EXPECT_EQ(voice.default_length, c.default_length);
    EXPECT_EQ(voice.remaining, c.remaining);
    EXPECT_EQ(voice.legato, c.legato);
    // The reader only reports a tempo command: the player's tempo is the
    // sequencer's to set, and its tick count follows.
    EXPECT_EQ(music::player.sequencer.tempo, 120);
    // A copy, so that applying the tempo leaves the installed player alone.
    music::Sequencer sequencer = music::player.sequencer;
    // Zero means there is no tempo to set: T29 and T241 lie outside 30 to 240 and are dropped
    // here, so 120 stays.
    if (event.tempo != 0) music::tempo_set(sequencer, event.tempo);
    EXPECT_EQ(sequencer.tempo, c.tempo);
    // Whole-number division: tempo 120 gives 2458 and tempo 150 gives 1966.
    EXPECT_EQ(sequencer.tick_count, 294960 / c.tempo);
}

// text, found, note, octave, length, default length, remaining, legato, tempo
const ReadCase kFirstEvents[] = {
    {"C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"C1", true, 'C', 4, 1, 4, 32, 0, 120},
    {"C1.", true, 'C', 4, 1, 4, 48, 0, 120},
    {"C2", true, 'C', 4, 2, 4, 16, 0, 120},
    {"C3", true, 'C', 4, 3, 4, 16, 0, 120},
    {"C3.", true, 'C', 4, 3, 4, 24, 0, 120},
    {"C4.", true, 'C', 4, 4, 4, 12, 0, 120},
    {"C7", true, 'C', 4, 7, 4, 8, 0, 120},
    {"C8", true, 'C', 4, 8, 4, 4, 0, 120},
    {"C15.", true, 'C', 4, 15, 4, 6, 0, 120},
    {"C16", true, 'C', 4, 16, 4, 2, 0, 120},
    {"C16.", true, 'C', 4, 16, 4, 3, 0, 120},
    {"C31", true, 'C', 4, 31, 4, 2, 0, 120},
    {"C32", true, 'C', 4, 32, 4, 1, 0, 120},
    {"C32.", true, 'C', 4, 32, 4, 1, 0, 120},
    {"C0", true, 'C', 4, 4, 4, 8, 0, 120},
    {"C33", true, 'C', 4, 4, 4, 8, 0, 120},
    {"C.", true, 'C', 4, 4, 4, 12, 0, 120},
    {"C+", true, 'C' + 8, 4, 4, 4, 8, 0, 120},
    {"D-8", true, 'D' + 16, 4, 8, 4, 4, 0, 120},
    {"C+-", true, 'C' + 24, 4, 4, 4, 8, 0, 120},
    {"C-+", true, 'C' + 16, 4, 4, 4, 8, 0, 120},
    {"R", true, music::kRest, 4, 4, 4, 8, 0, 120},
    {"R8.", true, music::kRest, 4, 8, 4, 6, 0, 120},
    {"R+2", true, music::kRest, 4, 4, 4, 8, 0, 120},
    {"O1C", true, 'C', 1, 4, 4, 8, 0, 120},
    {"O8C", true, 'C', 8, 4, 4, 8, 0, 120},
    {"O9C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"O0C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"O8>C", true, 'C', 8, 4, 4, 8, 0, 120},
    {"O1<C", true, 'C', 1, 4, 4, 8, 0, 120},
    {"O2<<>C", true, 'C', 2, 4, 4, 8, 0, 120},
    {"L8C", true, 'C', 4, 8, 8, 4, 0, 120},
    {"L32C", true, 'C', 4, 32, 32, 1, 0, 120},
    {"L0C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"L33C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"L65537C", true, 'C', 4, 1, 1, 32, 0, 120},  // the number wraps to 1
    {"L2C8", true, 'C', 4, 8, 2, 4, 0, 120},
    {"L2C", true, 'C', 4, 2, 2, 16, 0, 120},
    {"T30C", true, 'C', 4, 4, 4, 8, 0, 30},
    {"T240C", true, 'C', 4, 4, 4, 8, 0, 240},
    {"T29C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"T241C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"T65686C", true, 'C', 4, 4, 4, 8, 0, 150},  // wraps to 150
    {"N1C", true, 'C', 4, 4, 4, 8, 1, 120},
    {"N1N0C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"NC", true, 'C', 4, 4, 4, 8, 0, 120},
    {"XYZ!C", true, 'C', 4, 4, 4, 8, 0, 120},
    {"", false, music::kRest, 4, 4, 4, 8, 0, 120},
    {"O5L2T60N1", false, music::kRest, 5, 4, 2, 8, 1, 60},
};

INSTANTIATE_TEST_SUITE_P(Text, FirstEvent, ::testing::ValuesIn(kFirstEvents));

// One text read in four calls, to show what carries over between events. L8 makes C four steps and
// its dot adds two; R16 and E2 bring their own lengths, while the octave set by O5 holds until O3
// at the end.
TEST_F(Reader, ReadsOneEventAtATimeAndKeepsTheLastAtTheEnd) {
    music::Voice& voice = voice_at("O5L8C.R16E2L1O3");
    ASSERT_TRUE(music::event_read(voice).found);
    EXPECT_EQ(voice.note, 'C');
    EXPECT_EQ(voice.remaining, 6);
    ASSERT_TRUE(music::event_read(voice).found);
    EXPECT_EQ(voice.note, music::kRest);
    EXPECT_EQ(voice.remaining, 2);
    ASSERT_TRUE(music::event_read(voice).found);
    EXPECT_EQ(voice.note, 'E');
    EXPECT_EQ(voice.length, 2);
    EXPECT_EQ(voice.octave, 5);
    // Only commands are left: they take effect, the note stays.
    EXPECT_FALSE(music::event_read(voice).found);
    EXPECT_EQ(voice.note, 'E');
    EXPECT_EQ(voice.length, 2);
    // Still the 16 steps of E2: the L1 behind it changes the default for later notes, not the
    // count of a note already read.
    EXPECT_EQ(voice.remaining, 16);
    EXPECT_EQ(voice.default_length, 1);
    EXPECT_EQ(voice.octave, 3);
    // The end is lasting: a further read finds nothing again.
    EXPECT_FALSE(music::event_read(voice).found);
}

TEST_F(Reader, DigitAfterTheLegatoCommandIsIgnored) {
    music::Voice& voice = voice_at("N18");
    // N takes a single digit. The 1 switches legato on, and the 8 is passed over like any other
    // unknown character, so no event is found.
    EXPECT_FALSE(music::event_read(voice).found);
    EXPECT_EQ(voice.legato, 1);
}

TEST_F(Reader, ZeroByteEndsTheText) {
    const char text[] = {'C', 0, 'D', 0};
    // The explicit length keeps the embedded zero; building the string from the pointer alone
    // would stop after C. The D therefore lies in the buffer and must stay unread.
    music::Voice& voice = voice_at(std::string(text, 3));
    EXPECT_TRUE(music::event_read(voice).found);
    EXPECT_FALSE(music::event_read(voice).found);
    EXPECT_EQ(voice.note, 'C');
}

struct CountCase {
    TimerClock clock;
    const char* text;
    // The timer divides its clock by this count to make the tone: 2457600 / 5586 and 1996800 /
    // 4536 both come to about 440 Hz, the A of octave 4.
    std::uint16_t count;
};
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.text << (c.clock == TimerClock::k2_4576MHz ? " at 2.4576 MHz" : " at 1.9968 MHz");
}

class ToneCount : public Reader, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ToneCount, OfNoteAndOctave) {
    // The fixture has already installed the player at 2.4576 MHz. Counts depend on the clock, so
    // the machine is booted again with the clock of this row.
    install(GetParam().clock);
    music::Voice& voice = voice_at(GetParam().text);
    ASSERT_TRUE(music::event_read(voice).found);
    EXPECT_EQ(music::voice_count(voice), GetParam().count);
}

constexpr TimerClock k24 = TimerClock::k2_4576MHz;
constexpr TimerClock k19 = TimerClock::k1_9968MHz;

// Each octave up halves the count, rounding down: C is 37592, 18796 and 9398 in octaves 2, 3 and
// 4, and B falls from 19904 in octave 2 to 311 in octave 8. A rest is a count too and follows the
// same rule, from 100 in octave 2 to 25 in octave 4. A sign that leads to no black key, as in B+
// or F-, gives the rest's count.
const CountCase kCounts[] = {
    {k24, "O2C", 37592},
    {k24, "O2C+", 35488},
    {k24, "O2D-", 35488},
    {k24, "O2D", 33496},
    {k24, "O2D+", 31608},
    {k24, "O2E-", 31608},
    {k24, "O2E", 29832},
    {k24, "O2F", 28168},
    {k24, "O2F+", 26568},
    {k24, "O2G-", 26568},
    {k24, "O2G", 25080},
    {k24, "O2G+", 23656},
    {k24, "O2A-", 23656},
    {k24, "O2A", 22344},
    {k24, "O2A+", 21096},
    {k24, "O2B-", 21096},
    {k24, "O2B", 19904},
    {k24, "O2R", 100},
    {k24, "O2B+", 100},
    {k24, "O2E+", 100},
    {k24, "O2C-", 100},
    {k24, "O2F-", 100},
    {k24, "O4A", 5586},
    {k24, "O3C", 18796},
    {k24, "O4C", 9398},
    {k24, "O4D", 8374},
    {k24, "O4E", 7458},
    {k24, "O4G", 6270},
    {k24, "O4R", 25},
    {k24, "O8B", 311},
    {k24, "O8R", 1},
    {k24, "O1R", 200},
    {k24, "O1B", 39808},
    {k24, "O1D+", 63216},
    // Octave 1's C, C+ and D do not fit 16 bits: they sound an octave up.
    {k24, "O1C", 37592},
    {k24, "O1C+", 35488},
    {k24, "O1D-", 35488},
    {k24, "O1D", 33496},
    // A note written with both + and - sounds like a rest.
    {k24, "O4C+-", 25},
    {k24, "O4A+-", 25},
    {k24, "O1G+-", 200},
    {k19, "O4A", 4536},
    {k19, "O3C", 15263},
    {k19, "O2C", 30526},
    {k19, "O1B", 32325},
    {k19, "O1C", 30526},
    {k19, "O4R", 20},
    {k19, "O6R", 4},
    {k19, "O1R", 162},
    // The rest of octave 8 would scale to 0, an audible 65536.
    {k19, "O8R", 2},
    {k19, "O8B+", 2},
    {k19, "O8C+-", 2},
};

INSTANTIATE_TEST_SUITE_P(Notes, ToneCount, ::testing::ValuesIn(kCounts));

}  // namespace
}  // namespace music_test
