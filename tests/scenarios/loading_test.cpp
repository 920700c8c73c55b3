// Scenarios of the data file set: each loading failure's message, what is
// left unloaded after it, and the records kept when the loading ended early.
#include <gtest/gtest.h>

#include <functional>

#include "scenario.h"

namespace scenario {
namespace {

using Table = std::uint16_t[12];
constexpr Table kStored = {301, 612, 930, 1234, 301, 311, 318, 304, 290, 305, 311, 300};

std::string songs_text(int count, const std::string& song = "C") {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "*\n" : "") + song + "\n";
    return text;
}

struct Case {
    const char* name;
    unsigned data;                              // files copied in
    std::function<void(const Folder&)> damage;  // files written over them
    const char* file;                           // name written before the message, or ""
    const char* message;                        // as the console shows it (UTF-8)
    const char* english;                        // the line after it on stderr ("FILE" the name, "DIR" the folder)
    bool records_read;
    bool patterns_loaded;
};

const Case kCases[] = {
    {"all-present", kAllData, nullptr, "", "", "", true, true},
    {"font-missing", kMusic | kPatterns, nullptr, "quindel.FNT", "フォントファイルが読めません",
     "cannot read the glyph font FILE (looked in DIR and DIR/DATA): the game plays without its lettering, music "
     "and pictures, and shows no records (they are kept)",
     false, false},
    {"font-unusable", kAllData, [](const Folder& f) { f.write("quindel.FNT", "BFNT\x1a short"); }, "quindel.FNT",
     "フォントファイルが読めません",
     "FILE is not a glyph font of this game: the game plays without its lettering, music and pictures, and shows "
     "no records (they are kept)",
     false, false},
    {"music-missing", kFont | kPatterns, nullptr, "quindel.BGM", "がオープンできません",
     "cannot read the music file FILE (looked in DIR and DIR/DATA): the game plays silent, without its pictures, "
     "and shows no records (they are kept)",
     false, false},
    {"music-format", kAllData, [](const Folder& f) { f.write("quindel.BGM", "; nothing but a comment\n"); },
     "quindel.BGM", "は format が異なります",
     "FILE is not a music file of this game: the game plays silent, without its pictures, and shows no records "
     "(they are kept)",
     false, false},
    {"music-overflow", kAllData,
     [](const Folder& f) { f.write("quindel.BGM", "C\n*\n" + std::string(8200, 'C') + "\n"); }, "",
     "データバッファオーバフロー",
     "DIR/quindel.BGM holds a song too long for the music buffers: the game plays silent, without its pictures, "
     "and shows no records (they are kept)",
     false, false},
    {"music-too-many-songs", kAllData, [](const Folder& f) { f.write("quindel.BGM", songs_text(17)); },
     "quindel.BGM", "は曲数が多すぎます",
     "FILE holds more than 16 songs: the game plays silent, without its pictures, and shows no records (they are "
     "kept)",
     false, false},
    {"patterns-missing", kFont | kMusic, nullptr, "", "指定された BFNT ファイルがオープンできない",
     "cannot read the pattern file DIR/quindel.C32 (looked in DIR and DIR/DATA): the game plays without its "
     "pictures",
     true, false},
    {"patterns-unusable", kAllData, [](const Folder& f) { f.write("quindel.C32", "PNG and so on"); }, "",
     "フォントファイルが使えない規格である",
     "DIR/quindel.C32 is not a pattern file of this game: the game plays without its pictures", true, false},
    {"patterns-too-many", kAllData,
     [](const Folder& f) { f.write("quindel.C32", bfnt_header(8, 2, 513) + std::string(513 * 8, '\x11')); }, "",
     "登録できるキャラクタ数を越えている",
     "DIR/quindel.C32 holds more patterns than there are slots: the pictures past the last slot are missing", true,
     false},
};

void PrintTo(const Case& s, std::ostream* os) { *os << s.name; }

class Loading : public testing::TestWithParam<Case> {};

TEST_P(Loading, MessageAndWhatIsLoaded) {
    const Case& c = GetParam();
    Folder folder(c.name, c.data);
    if (c.damage) c.damage(folder);
    // Hand-edited time words: any rewrite of the file would show.
    std::string stored = record_file_text(kStored);
    for (std::size_t line = 0; line < 12; ++line) stored.replace(line * 33 + 24, 7, "(..'..)");
    folder.write("quindel.SCR", stored);

    const Outcome run = folder.play("loading");
    ASSERT_EQ(run.status, 0) << run.err;
    // The console text is copied to standard error, without a line break;
    // a line in English follows, naming the file and what is lost.
    const std::string dir = fs::canonical(folder.path()).string();
    const std::string name = *c.file ? dir + "/" + c.file : "";
    std::string english = c.english;
    // DATA: the data folder as the program finds it from its own folder.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"DATA", QUINDEL_DATA_FROM_PROGRAM}, {"FILE", name}, {"DIR", dir}})
        for (auto at = english.find(from); at != std::string::npos; at = english.find(from, at + to.size()))
            english.replace(at, from.size(), to);
    EXPECT_EQ(run.err, name + c.message + (english.empty() ? "" : "\nquindel: " + english + "\n"));
    const Screen text(folder.read("ready.txt"));
    if (*c.message) {
        EXPECT_EQ(text.row(0).substr(0, name.size()), name);
        EXPECT_NE(text.row(0).substr(name.size(), 3), "   ");
    } else {
        EXPECT_EQ(text.row(0), std::string(80, ' '));
    }
    EXPECT_EQ(text.glyphs(13, 2, 6), "READY!");
    EXPECT_EQ(text.time(18, 69), c.records_read ? "22:03" : "00:00");
    // The figure is pattern 27 of the test pattern file.
    EXPECT_EQ(pixel(folder / "ready.png", 150, 100), game_colour(c.patterns_loaded ? 6 : 4));
    // Records that were read are written back at shutdown; a file that was
    // not read is left as it was, since this run made no record.
    EXPECT_EQ(folder.read("quindel.SCR"), c.records_read ? record_file_text(kStored) : stored);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, Loading, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(Loading, WithoutMusicTheGameRunsSilently) {
    Folder folder("silent", kFont | kPatterns);
    const Outcome run = folder.play("full_attempt");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(songs_heard(folder.read("beeper.log")).empty());
    EXPECT_TRUE(folder.exists("quindel.SCR"));
}

// When an early failure kept the record file from being read, the shutdown
// reads it then and keeps the better records of the file and of the run.
TEST(Loading, RecordsAreKeptWhenTheLoadingEndedEarly) {
    const Attempt a = script_plan("full_attempt").at(0);
    Table mine;
    for (int i = 0; i < 4; ++i) {
        mine[i] = a.split(i);
        mine[4 + i] = a.lap(i);
        mine[8 + i] = a.lap(i);
    }
    {
        SCOPED_TRACE("stored records better in everything");
        Folder folder("keep-better", kMusic | kPatterns);
        Table stored;
        for (int i = 0; i < 12; ++i) stored[i] = std::uint16_t(mine[i] - 1);
        folder.records_store(stored);
        ASSERT_EQ(folder.play("full_attempt").status, 0);
        EXPECT_EQ(folder.read("quindel.SCR"), record_file_text(stored));
    }
    {
        SCOPED_TRACE("the run's record, the stored best laps");
        Folder folder("keep-mixed", kMusic | kPatterns);
        Table stored, expected;
        for (int i = 0; i < 12; ++i) stored[i] = std::uint16_t(i < 8 ? mine[i] + 1 : mine[i] - 1);
        for (int i = 0; i < 12; ++i) expected[i] = i < 8 ? mine[i] : stored[i];
        folder.records_store(stored);
        ASSERT_EQ(folder.play("full_attempt").status, 0);
        EXPECT_EQ(folder.read("quindel.SCR"), record_file_text(expected));
    }
}

}  // namespace
}  // namespace scenario
