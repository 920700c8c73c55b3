// Loading music files: the file syntax, the song store's bytes, the results
// 1 to 4 and where loading stops.
#include <sys/stat.h>

#include <algorithm>

#include "music_fixture.h"

namespace music_test {
namespace {

class Loader : public MusicTest {
protected:
    // The stored text of song `song`, voice `v`, up to its zero byte.
    static std::string text(int song, int v) {
        // The three voices have a buffer each, and a song starts at the same offset in all of
        // them.
        const auto* p = music::player.store.buffer[v].get() + music::song_offset(music::player.store, song);
        return std::string(reinterpret_cast<const char*>(p));
    }
    // Unlike text(), this reads past zero bytes, so padding and unused space can be checked.
    static std::vector<std::uint8_t> bytes(int v, int from, int count) {
        const auto* p = music::player.store.buffer[v].get() + from;
        return std::vector<std::uint8_t>(p, p + count);
    }
};

TEST_F(Loader, WorkedExampleBuffers) {
    const std::string file =
        "\x3B\x20\x6A\x69\x6E\x67\x6C\x65\r\n"
        "\x74\x31\x35\x30\x20\x6F\x34\x20\x6C\x38\x20\x63\x64\x65\x67\x2C\x20\x6F\x33\x20\x63\x32\r\n"
        "\x2A\r\n";
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(music::player.store.song_count, 2);
    // Song 1's longest voice has 12 bytes and a zero byte, so song 2 starts at 13. Song 2 is empty
    // but still takes one zero byte, which makes 14.
    EXPECT_EQ(music::player.store.used, 14);
    EXPECT_EQ(music::song_offset(music::player.store, 1), 0);
    EXPECT_EQ(music::song_offset(music::player.store, 2), 13);
    EXPECT_EQ(music::player.store.song_tempo[0], 120);
    EXPECT_EQ(music::player.store.song_tempo[1], 120);

    const std::vector<std::vector<std::uint8_t>> expected = {
        {0x54, 0x31, 0x35, 0x30, 0x4F, 0x34, 0x4C, 0x38, 0x43, 0x44, 0x45, 0x47, 0x00, 0x00},
        {0x4F, 0x33, 0x43, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    };
    // Shorter voices are filled up with zeros to the length of the longest.
    for (int v = 0; v < 3; ++v) EXPECT_EQ(bytes(v, 0, 14), expected[v]) << "voice " << v;

    // The format test left the voices at the first song, first events read.
    EXPECT_EQ(music::player.sequencer.voice[0].note, 'C');
    EXPECT_EQ(music::player.sequencer.voice[0].remaining, 4);
    EXPECT_EQ(music::player.sequencer.voice[1].note, 'C');
    EXPECT_EQ(music::player.sequencer.voice[1].octave, 3);
    EXPECT_EQ(music::player.sequencer.voice[1].remaining, 16);
    EXPECT_EQ(music::player.sequencer.voice[2].note, music::kRest);
    // The tempo comes from the song's own text, as load() was given none. The table entry above
    // stays at 120: a tempo command acts on the sequencer when it is read and is not recorded for
    // the song.
    EXPECT_EQ(music::player.sequencer.tempo, 150);
}

// A star ends one song and opens the next. With `closed` the last song gets one too, which asks
// for another, empty song after it.
std::string songs(int count, bool closed) {
    std::string file;
    for (int i = 0; i < count; ++i) file += "C\r\n" + std::string(i + 1 < count || closed ? "*" : "");
    return file;
}

struct ResultCase {
    const char* name;
    std::string file;
    // 0 is success, 1 a file that cannot be opened, 2 a checked song without an event in voice 0,
    // 3 a song that does not fit, and 4 more than sixteen songs.
    int result;
    // Songs stored before a failure stay and are counted: seventeen songs give result 4 and leave
    // sixteen, and an empty file gives result 2 and leaves one empty song.
    int song_count;
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class LoadResult : public Loader, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(LoadResult, AndSongsCounted) {
    EXPECT_EQ(load(GetParam().file), GetParam().result);
    EXPECT_EQ(music::player.store.song_count, GetParam().song_count);
}

// The format test wants an event in voice 0 of the first song: a note in voice 1 does not help,
// while a rest will do. Three songs each closed by a star make four, the last one empty.
const ResultCase kResults[] = {
    {"OneSong", "C", 0, 1},
    {"EmptyFile", "", 2, 1},
    {"CommentsOnly", "; one\r\n# two\r\n", 2, 1},
    {"FirstSongWithoutNoteInVoiceZero", "O4L8, C", 2, 1},
    {"QuotedTextOnly", "\"title\"", 2, 1},
    {"LaterSongsNeedNoNote", "C*O4*,D", 0, 3},
    {"SixteenSongs", songs(16, false), 0, 16},
    {"SixteenSongsClosedByStar", songs(16, true), 4, 16},
    {"SeventeenSongs", songs(17, false), 4, 16},
    {"ThreeClosedSongsMakeFour", "C*\r\nD*\r\nE*\r\n", 0, 4},
    {"CtrlZEndsTheFile", "C*D\x1A*E*F", 0, 2},
    {"RestCountsAsAnEvent", "R", 0, 1},
};

// GoogleTest accepts only letters, digits and underscores in these names, so every name in the
// table is one unbroken word.
INSTANTIATE_TEST_SUITE_P(File, LoadResult, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loader, MissingFileChangesNothing) {
    ASSERT_EQ(load("C*D"), 0);
    EXPECT_EQ(music_load("/nonexistent/quindel.BGM", 200, 0), 1);
    EXPECT_EQ(music::player.store.song_count, 2);
    // One letter and one zero byte for each of the two songs.
    EXPECT_EQ(music::player.store.used, 4);
    EXPECT_EQ(music::player.store.song_tempo[0], 120);
}

TEST_F(Loader, EndlessInputFailsAsASongThatDoesNotFit) {
    // A device that never ends is no music file: it cannot be opened (it is
    // not even read), and the songs before it stay.
    ASSERT_EQ(load("C*D"), 0);
    struct stat zero {};
    if (stat("/dev/zero", &zero) == 0 && S_ISCHR(zero.st_mode)) {
        EXPECT_EQ(music_load("/dev/zero", 0, 0), 1);
        EXPECT_EQ(music::player.store.song_count, 2);
    }

    // The same from a file that holds a song and then goes on and on.
    std::string endless = "C*";
    // Blanks are dropped and take no room in the store, so result 3 comes from the length of the
    // input and not from a full buffer.
    endless.resize(std::size_t(2) << 20, ' ');
    EXPECT_EQ(music_load(write_file(endless).c_str(), 0, 0), 3);
    // The two songs from before and the C closed by its star; the song of endless blanks is not
    // counted.
    EXPECT_EQ(music::player.store.song_count, 3);
    // The table counts from 0, so this is song 3. It starts right behind the four bytes in use
    // before.
    EXPECT_EQ(music::player.store.song_offset[2], 4);
}

struct SyntaxCase {
    const char* name;
    std::string file;
    std::vector<std::string> voices;  // song 1's three voice texts
};
void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.name; }

class Syntax : public Loader, public ::testing::WithParamInterface<SyntaxCase> {};

TEST_P(Syntax, VoiceTexts) {
    ASSERT_EQ(load(GetParam().file), 0);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(text(1, v), GetParam().voices[v]) << "voice " << v;
}

// A comment or an unclosed quote swallows its line end, so the next line carries on in the same
// voice: in the first row E joins D in voice 1 instead of going to voice 0. A plain line end
// returns to voice 0, as F does in the second row. A carriage return alone is no line end and is
// stored like any other byte.
const SyntaxCase kSyntax[] = {
    {"CommentTakesItsLineEnd", "C,D;x\r\nE", {"C", "DE", ""}},
    {"HashIsAComment", "C,D#x\r\nE\r\nF", {"CF", "DE", ""}},
    {"LineEndGoesBackToVoiceZero", "C,D\r\nE,F,G\r\nA", {"CEA", "DF", "G"}},
    {"ColonSeparatesVoicesToo", "C:D:E", {"C", "D", "E"}},
    {"FourthPartJoinsVoiceTwo", "A,B,C,D", {"A", "B", "CD"}},
    {"QuotedTextIsSkipped", "C\"a, b; c\"D,E", {"CD", "E", ""}},
    {"QuotedTextTakesItsLineEnd", "C,E\"abc\r\nD", {"C", "ED", ""}},
    {"BlanksAndTabsAreDropped", "c \t8, o3 d", {"C8", "O3D", ""}},
    {"LowerCaseBecomesUpperCase", "t120o4l8c+d-", {"T120O4L8C+D-", "", ""}},
    {"OtherBytesAreStored", "C\xE9!\rD", {"C\xE9!\rD", "", ""}},
    {"CommentAtTheEndOfTheFile", "C;x", {"C", "", ""}},
};

INSTANTIATE_TEST_SUITE_P(File, Syntax, ::testing::ValuesIn(kSyntax),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loader, ZeroByteIsStoredAndEndsTheVoiceWhenPlayed) {
    // The explicit length 3 keeps the zero byte inside the string.
    ASSERT_EQ(load(std::string("C\0D", 3)), 0);
    EXPECT_EQ(bytes(0, 0, 4), (std::vector<std::uint8_t>{'C', 0, 'D', 0}));
    EXPECT_EQ(music::player.store.used, 4);
    ASSERT_EQ(music_select(1), 0);
    // Selecting the song has already read its first event, the C. This read meets the stored zero
    // and never gets to the D.
    EXPECT_FALSE(music::event_read(music::player.sequencer.voice[0]).found);
}

TEST_F(Loader, SongsAreSpacedByTheirLongestVoice) {
    ASSERT_EQ(load("CDE,F*G,AB,C+D+E+F+"), 0);
    EXPECT_EQ(music::song_offset(music::player.store, 1), 0);
    // Song 1 needs 3 + 1 bytes for CDE. Song 2 needs 8 + 1 for its third voice, though its first
    // voice is a single letter.
    EXPECT_EQ(music::song_offset(music::player.store, 2), 4);
    EXPECT_EQ(music::player.store.used, 4 + 9);
    EXPECT_EQ(text(2, 2), "C+D+E+F+");
    EXPECT_EQ(bytes(0, 4, 9), (std::vector<std::uint8_t>{'G', 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A tempo argument from 30 to 240 is written to the table for every song of that file; 0, 29 and
// 241 fall outside and give 120. Songs of earlier files keep their entries.
TEST_F(Loader, TempoArgumentSetsTheSongsOfThisFile) {
    ASSERT_EQ(load("C*D", 0), 0);
    ASSERT_EQ(load("E*F", 200), 0);
    ASSERT_EQ(load("G", 29), 0);
    ASSERT_EQ(load("A", 241), 0);
    ASSERT_EQ(load("B", 30), 0);
    const std::uint16_t expected[] = {120, 120, 200, 200, 120, 120, 30};
    for (int song = 1; song <= 7; ++song)
        EXPECT_EQ(music::player.store.song_tempo[song - 1], expected[song - 1]) << song;
    // Loading leaves the sequencer at the starting tempo of the latest file.
    EXPECT_EQ(music::player.sequencer.tempo, 30);
    // A song starts at its table tempo.
    ASSERT_EQ(music_select(3), 0);
    EXPECT_EQ(music::player.sequencer.tempo, 200);
    EXPECT_EQ(music::player.sequencer.tick_count, 294960 / 200);
}

TEST_F(Loader, SecondLoadAppendsUpToSixteenSongs) {
    ASSERT_EQ(load(songs(10, false)), 0);
    EXPECT_EQ(load("D*E,F"), 0);
    EXPECT_EQ(music::player.store.song_count, 12);
    EXPECT_EQ(text(11, 0), "D");
    EXPECT_EQ(text(12, 1), "F");
    // Twelve songs are stored, so four of these five still fit; the fifth brings result 4.
    EXPECT_EQ(load(songs(5, false)), 4);
    EXPECT_EQ(music::player.store.song_count, 16);
}

TEST_F(Loader, FormatTestLooksAtTheSelectedSong) {
    ASSERT_EQ(load("C*,D*E"), 0);
    ASSERT_EQ(music_select(2), 0);
    // Song 2's voice 0 has no note: every later file now fails the test.
    EXPECT_EQ(load("F"), 2);
    // The new song is stored all the same: result 2 reports on the selected song and takes nothing
    // away.
    EXPECT_EQ(music::player.store.song_count, 4);
}

TEST_F(Loader, LongestTextMustLeaveRoomForItsZeroByte) {
    ASSERT_EQ(load(std::string(8191, 'C')), 0);
    // 8191 letters and their zero byte fill the default store of 8192 exactly.
    EXPECT_EQ(music::player.store.used, 8192);
    EXPECT_EQ(text(1, 0).size(), 8191u);
}

TEST_F(Loader, TextTooLongFailsAndLeavesNothingBehind) {
    ASSERT_EQ(load("CDE"), 0);
    // CDE takes 4 bytes and D another 2, which leaves 8186. The long song needs 8188 + 1.
    EXPECT_EQ(load("D*," + std::string(8188, 'E') + "*F"), 3);
    // Song 1 of the file was kept; the long one was not, and reading stopped.
    EXPECT_EQ(music::player.store.song_count, 2);
    EXPECT_EQ(music::player.store.used, 6);
    for (int v = 0; v < 3; ++v) {
        // The text of the failed song went into voice 1 from offset 6. Everything from there on
        // must be zero again, in all three buffers.
        const auto rest = bytes(v, 6, 8192 - 6);
        EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), 8192 - 6) << "voice " << v;
    }
    // What is left still takes a song that fits.
    EXPECT_EQ(load(std::string(8185, 'G')), 0);
    EXPECT_EQ(music::player.store.used, 8192);
}

TEST_F(Loader, FirstSongOf8192CharactersDoesNotFit) {
    EXPECT_EQ(load(std::string(8192, 'C')), 3);
    EXPECT_EQ(music::player.store.song_count, 0);
    EXPECT_EQ(music::player.store.used, 0);
}

TEST_F(Loader, EmptySongInAFullStoreDoesNotFit) {
    // The empty song after the "*" still needs its zero byte.
    EXPECT_EQ(load(std::string(8191, 'C') + "*"), 3);
    EXPECT_EQ(music::player.store.song_count, 1);
    EXPECT_EQ(music::player.store.used, 8192);
}

TEST_F(Loader, StoreSizeFollowsMusicInit) {
    install(machine::TimerClock::k2_4576MHz, 100);
    EXPECT_EQ(load(std::string(99, 'C')), 0);
    // The first load filled the store, so the second size is tried on a fresh one.
    install(machine::TimerClock::k2_4576MHz, 100);
    EXPECT_EQ(load(std::string(100, 'C')), 3);
}

TEST_F(Loader, WithoutTheStoreNothingLoads) {
    music_term();
    const std::string path = write_file("C");
    EXPECT_EQ(music_load(path.c_str(), 0, 0), 3);
    // Opening the file comes first: a missing file gives 1 even when there is no store to load
    // into.
    EXPECT_EQ(music_load("/nonexistent/x.BGM", 0, 0), 1);
    EXPECT_EQ(music::player.store.song_count, 0);
}

// The file reader alone, on a store of its own with no player installed:
// the songs land in that store, and what it read is reported for the player
// to apply (the tempo loading leaves, the voices at the checked song).
struct AloneCase {
    const char* name;
    std::string file;
    std::int16_t tempo;  // the file's starting tempo
    int result;
    // The tempo the load hands back for the player to apply; 0 means there is none.
    std::uint16_t tempo_left;
    std::uint16_t song_tempo;  // song 1's entry in the tempo table
    std::uint8_t notes[3];     // the first events of the voices read
};
void PrintTo(const AloneCase& c, std::ostream* os) { *os << c.name; }

// Not built on MusicTest, whose SetUp would install the player that these tests must do without.
class ReaderAlone : public ::testing::TestWithParam<AloneCase> {};

TEST_P(ReaderAlone, ReportsWhatThePlayerApplies) {
    const AloneCase& c = GetParam();
    music::SongStore store;
    // Takes room for 64 bytes a voice, plenty for the short texts below.
    ASSERT_TRUE(music::song_store_take(store, 64));
    music::song_store_clear(store);
    const std::string path = write_file(c.file);
    const music::FileLoad load = music::music_file_load(store, path.c_str(), c.tempo, nullptr, 0);
    EXPECT_EQ(static_cast<int>(load.result), c.result);
    EXPECT_EQ(load.tempo, c.tempo_left);
    EXPECT_EQ(store.song_count, 1);
    EXPECT_EQ(store.song_tempo[0], c.song_tempo);
    // True also when the format test fails: it tells that the voices were read, not that the song
    // passed.
    ASSERT_TRUE(load.checked);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(load.voice[v].note, c.notes[v]) << "voice " << v;
    // The load must not reach the global player. This also relies on earlier tests having removed
    // theirs, as MusicTest::TearDown does.
    EXPECT_FALSE(music::player.initialised);
    EXPECT_EQ(music::player.store.song_count, 0);
}

constexpr std::uint8_t R = music::kRest;

// Voices are read in order and the last tempo command wins, so T60 in voice 0 gives way to T90 in
// voice 1. A valid starting tempo is applied after them and replaces both. Tempo commands never
// reach the table, which holds 120 unless the load was given a tempo.
const AloneCase kAlone[] = {
    {"NoTempoCommandLeavesNone", "C,D", 0, 0, 0, 120, {'C', 'D', R}},
    {"TempoCommandOfTheCheckedSong", "T60C,T90D", 0, 0, 90, 120, {'C', 'D', R}},
    {"StartingTempoComesAfterTheCommands", "T60C", 200, 0, 200, 200, {'C', R, R}},
    // Voices 1 and 2 are not read once voice 0 fails; the starting tempo is
    // not taken.
    {"FailedFormatTestLeavesVoiceZerosTempo", "T90,T45C", 200, 2, 90, 120, {R, R, R}},
};

INSTANTIATE_TEST_SUITE_P(File, ReaderAlone, ::testing::ValuesIn(kAlone),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderAloneFile, MissingFileChecksNothing) {
    music::SongStore store;
    ASSERT_TRUE(music::song_store_take(store, 64));
    const music::FileLoad load = music::music_file_load(store, "/nonexistent/quindel.BGM", 200, nullptr, 0);
    EXPECT_EQ(load.result, MusicResult::kCannotOpen);
    // The 200 passed in is not handed back, as the load ended before it could count.
    EXPECT_EQ(load.tempo, 0);
    EXPECT_FALSE(load.checked);
}

// capture() is a plain function with no object to write to, so it collects here. Each test must
// clear the list first.
std::vector<std::string> echoed;
void capture(const char* text) { echoed.push_back(text); }

struct EchoCase {
    const char* name;
    std::string file;
    std::int16_t echo;
    std::vector<std::string> written;
};
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class Echo : public Loader, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(Echo, QuotedTexts) {
    echoed.clear();
    // Set before loading, since the echo happens while the file is read. TearDown takes the writer
    // out again.
    music::echo_writer_set(capture);
    EXPECT_EQ(load(GetParam().file, 0, GetParam().echo), 0);
    EXPECT_EQ(echoed, GetParam().written);
    // Echoed or not, quoted text never enters the song.
    EXPECT_EQ(text(1, 0), "CD");
}

// Each character is a call of its own, and the end of the quote adds one call with the line end,
// even for an empty quote. Whichever opens first rules: a semicolon inside quotes is text to echo,
// and a quote inside a comment is skipped with it.
const EchoCase kEchoes[] = {
    {"Off", "C\"Hi\"D", 0, {}},
    {"OnlyOneMeansOn", "C\"Hi\"D", 2, {}},
    {"CharacterByCharacterThenCrLf", "C\"Hi\"D", 1, {"H", "i", "\r\n"}},
    {"ClosedByLineEnd", "C\"a;b\r\nD", 1, {"a", ";", "b", "\r\n"}},
    {"ClosedByEndOfFile", "CD\"ab", 1, {"a", "b", "\r\n"}},
    {"EmptyQuote", "C\"\"D", 1, {"\r\n"}},
    {"InsideACommentNothing", "C;\"x\"\r\nD", 1, {}},
};

INSTANTIATE_TEST_SUITE_P(Load, Echo, ::testing::ValuesIn(kEchoes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace music_test
