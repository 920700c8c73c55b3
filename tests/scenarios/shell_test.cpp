// Scenarios of the program's lifecycle: the usage screen, the command
// line's mouse sensitivity and the opening screen.
#include <gtest/gtest.h>
#include <iconv.h>

#include "scenario.h"

namespace scenario {
namespace {

// Columns of a text on the PC-98 console: its length in Shift-JIS bytes.
std::size_t columns(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string in = utf8;
    std::string out(in.size() * 2, '\0');
    char* inp = in.data();
    char* outp = out.data();
    std::size_t inleft = in.size(), outleft = out.size();
    iconv(cd, &inp, &inleft, &outp, &outleft);
    iconv_close(cd);
    return out.size() - outleft;
}

std::string usage_text() {
    const char* lines[10] = {
        "           *** 「Quindel」ver.1.00 ***",
        "          ---- Tolvar Sports  vol.3----",
        "      Linux port: the quindel project",
        "",
        "usage.. Quindel [1|2|3|4]",
        "                   ~",
        "        オプション : マウス感度÷100 (既定値:2)",
        "",
        "操作法..全てマウスによるオペレーション",
        "        ESC        : 終了",
    };
    std::string text;
    // Into a file: LF line ends.
    for (const char* line : lines) text += line + std::string(57 - columns(line), ' ') + "\n";
    return text;
}

TEST(Usage, TheTenUsageLinesAndNothingElse) {
    for (const char* arg : {"/?", "-?"}) {
        SCOPED_TRACE(arg);
        Folder folder("usage");
        const auto before = std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());
        const Outcome run = folder.launch({"--headless", arg});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, usage_text());
        EXPECT_EQ(run.err, "");
        // No file has appeared (its streams come back through pipes).
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), before);
    }
}

TEST(Usage, AsASecondArgumentItIsIgnored) {
    Folder folder("usage-second");
    const Outcome run = folder.launch({"--headless", "2", "/?"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("usage.."), std::string::npos);
    EXPECT_NE(run.out.find("ver.1.00\n"), std::string::npos);
}

// The player starts at x 208; the counts that take it 128 pixels to the
// right, into zone 4 at x 336, follow from the sensitivity.
struct Sensitivity {
    std::vector<std::string> args;
    int counts;
};

void PrintTo(const Sensitivity& s, std::ostream* os) { *os << testing::PrintToString(s.args) << " " << s.counts; }

class MouseSensitivity : public testing::TestWithParam<Sensitivity> {};

TEST_P(MouseSensitivity, CountsPerPixel) {
    const Sensitivity& s = GetParam();
    Folder folder("sensitivity");
    const std::string script = "shift down\nwait-text READY!\nshift up\nwait 3\nmove " +
                               std::to_string(s.counts - 1) +
                               "\nwait 4\nscreenshot below.png\nmove 1\nwait 2\nscreenshot at.png\n";
    const Outcome run = folder.play_text(script, s.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pixel(folder / "below.png", 370, 184), game_colour(1));
    EXPECT_EQ(pixel(folder / "below.png", 250, 184), game_colour(5));
    EXPECT_EQ(pixel(folder / "at.png", 370, 184), game_colour(5));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, MouseSensitivity,
                         testing::Values(Sensitivity{{"1"}, 64}, Sensitivity{{}, 128}, Sensitivity{{"2"}, 128},
                                         Sensitivity{{"3"}, 192}, Sensitivity{{"4"}, 256}, Sensitivity{{"01"}, 128},
                                         Sensitivity{{"1x"}, 128}, Sensitivity{{"5"}, 128},
                                         Sensitivity{{"1", "4"}, 64}),
                         [](const testing::TestParamInfo<Sensitivity>& info) {
                             std::string name = "arguments";
                             for (const auto& a : info.param.args) name += "_" + a;
                             return name;
                         });

struct BeeperLine {
    long long time;
    std::string what;
    long count;
};

std::vector<BeeperLine> beeper_lines(const std::string& log) {
    std::vector<BeeperLine> lines;
    std::istringstream in(log);
    BeeperLine line{};
    while (in >> line.time >> line.what) {
        line.count = 0;
        if (line.what == "count") in >> line.count;
        lines.push_back(line);
    }
    return lines;
}

constexpr long long kRetrace = 43'556;  // timer clocks per retrace

TEST(Opening, PictureSongAndCreditText) {
    Folder folder("opening");
    const Outcome run = folder.play("opening");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Screen(folder.read("early.txt")).row(23), std::string(80, ' '));
    // The 27 tiles on their grid, in the colours before the play screen.
    const auto opening_colour = [](int c) { return c == 13 ? 0x886655u : game_colour(c); };
    for (int tile = 0; tile < 27; ++tile) {
        const int x = 176 + 32 * (tile % 9) + 16, y = 102 + 64 * (tile / 9) + 32;
        EXPECT_EQ(pixel(folder / "opening.png", x, y), opening_colour(pattern_colour(tile))) << tile;
    }
    EXPECT_EQ(pixel(folder / "opening.png", 170, 130), 0u);
    EXPECT_EQ(Screen(folder.read("opening.attrs")).row(23).substr(17, 46), std::string(46, 'g'));
    // Erased with green blanks once the song has ended.
    EXPECT_EQ(Screen(folder.read("ready.txt")).row(23), std::string(80, ' '));
    EXPECT_EQ(songs_heard(folder.read("beeper.log")), (std::vector<int>{1}));
}

TEST(Opening, ShiftHeldSkipsIt) {
    Folder folder("opening-held");
    const Outcome run = folder.play("opening_shift_held");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Screen(folder.read("ready.attrs")).row(23), std::string(80, '.'));
    EXPECT_TRUE(songs_heard(folder.read("beeper.log")).empty());
}

// --skip-opening: the host holds SHIFT at the start, so the game comes to
// READY! without the picture or its song; the recording holds that SHIFT,
// so its replay (without the option) skips the opening too.
TEST(Opening, SkipOpeningHoldsShiftAtTheStart) {
    Folder folder("opening-skip");
    const Outcome run = folder.play_text("wait-text READY!\nattrs ready.attrs\n",
                                         {"--skip-opening", "--record-input", (folder / "again.script").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Screen(folder.read("ready.attrs")).row(23), std::string(80, '.'));
    EXPECT_TRUE(songs_heard(folder.read("beeper.log")).empty());
    const std::string recorded = folder.read("again.script");
    EXPECT_NE(recorded.find("shift down\n"), std::string::npos) << recorded;

    const Outcome replay = folder.launch({"--headless", "--script", (folder / "again.script").string(),
                                          "--beeper-log", (folder / "replay.log").string()});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_TRUE(songs_heard(folder.read("replay.log")).empty());
}

TEST(Opening, ShiftPressedDuringThePauseStopsTheSong) {
    Folder folder("opening-pressed");
    const Outcome run = folder.play("opening_shift_pressed");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Screen(folder.read("ready.attrs")).row(23), std::string(80, '.'));
    EXPECT_EQ(songs_heard(folder.read("beeper.log")), (std::vector<int>{1}));
    // The beeper goes off at the retrace that brought SHIFT, and stays off.
    const auto lines = beeper_lines(folder.read("beeper.log"));
    ASSERT_FALSE(lines.empty());
    long long last_note = -1, off_after = -1;
    for (const auto& l : lines) {
        if (l.what == "on") last_note = l.time;
        if (l.what == "off" && l.time > last_note) off_after = l.time;
    }
    EXPECT_GE(off_after, 31 * kRetrace);
    EXPECT_LT(off_after, 32 * kRetrace);
}

}  // namespace
}  // namespace scenario
