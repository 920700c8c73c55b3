// Where the player's files go, through the real program: the records in the
// XDG data folder (made on the first save), --records, the record file an
// older install left beside the program; --version; plain output into a
// pipe; --volume on the WAV file; the settings file's lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "host/desktop/settings.h"
#include "host/desktop/user_dirs.h"
#include "support/folders.h"
#include "support/launch.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TestFolder;
using test_support::write_file;

// Runs `program` in the test's folder with the test's home.
test_support::Outcome run_in(const TestFolder& top, const std::string& program,
                             const std::vector<std::string>& args) {
    // The third argument is the folder the program runs in, so relative names in the tests, such
    // as "look.script" or "mine.scr", are found again under top.path(). The home environment keeps
    // the runs away from the records and settings of whoever runs the tests.
    test_support::Launch launch(program, args, top.path());
    launch.environment = top.home_environment();
    return test_support::launch(launch);
}

// The path is joined from two string literals, so QUINDEL_SOURCE_DIR must expand to a quoted
// literal. The tests rely on this script playing far enough to save a RECORD(20).
const std::string kAttempt = QUINDEL_SOURCE_DIR "/tests/package/full_attempt.script";
// RECORD(20) of a record file, as its fourth line shows it.
std::string record_line(const std::string& file) {
    // Gives the text from the label up to, not including, the carriage return, as in "RECORD(20):
    // 01234 (22'03)". Without the label the result is empty, which is how the tests tell that no
    // such record was saved. With no '\r' after it, the count is so large that substr runs to the
    // end of the file.
    const auto at = file.find("RECORD(20):");
    return at == std::string::npos ? "" : file.substr(at, file.find('\r', at) - at);
}

// The game and its data in `folder`/game, a player's home beside it.
fs::path game_in(const fs::path& folder) {
    const fs::path game = folder / "game";
    fs::create_directories(game);
    // This copy_file throws when the target exists, so game_in works once per folder. The program
    // is copied because these tests look at, or plant, a record file beside it, and that must not
    // happen in the build folder.
    fs::copy_file(QUINDEL_BINARY, game / "quindel");
    for (const char* data : {"quindel.FNT", "quindel.C32", "quindel.BGM"})
        fs::copy_file(fs::path(QUINDEL_BUILD_DIR) / data, game / data);
    return game;
}

TEST(PlayerFiles, RecordsGoToTheDataFolderMadeOnTheFirstSave) {
    const TestFolder top("player-records");
    const fs::path folder = top.path();
    const fs::path game = game_in(folder);
    const fs::path data = top.home() / ".local/share/quindel";
    // Started, quit at once with no record: nothing is made.
    auto r = run_in(top, (game / "quindel").string(), {"--headless"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(data));
    // The same start, but now with an attempt that sets a record: the data folder missing a moment
    // ago must come from this save.
    r = run_in(top, (game / "quindel").string(), {"--headless", "--script", kAttempt});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(record_line(read_file(data / "quindel.SCR")), "");
    // The whole mode is compared: owner_all is 0700, so a single permission bit for group or
    // others fails the test.
    EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(game / "quindel.SCR"));
}

TEST(PlayerFiles, XdgDataHomeWhenAbsoluteAndRecordsOptionNamesTheFile) {
    const TestFolder top("player-xdg");
    const fs::path folder = top.path();
    const fs::path game = game_in(folder);
    struct Case {
        std::vector<std::string> args;
        std::string xdg;
        fs::path expected;
    };
    // The first two cases let the environment choose the place, the third names the file. There
    // xdg stays empty and the relative name is taken from the folder the program runs in.
    const Case cases[] = {
        {{}, "XDG_DATA_HOME=" + (folder / "xdg").string(), folder / "xdg/quindel/quindel.SCR"},
        // A relative XDG_DATA_HOME is ignored, as the rules say.
        {{}, "XDG_DATA_HOME=relative", top.home_records()},
        {{"--records", "mine.scr"}, "", folder / "mine.scr"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"/usr/bin/env"};
        // An empty word must not reach env, which would take it for the command to run instead of
        // an assignment.
        if (!c.xdg.empty()) args.push_back(c.xdg);
        args.insert(args.end(), {(game / "quindel").string(), "--headless", "--script", kAttempt});
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The launch takes the program apart from its arguments, so the leading "/usr/bin/env" is
        // left out here. env sets the variable for the game alone, on top of the test's home
        // environment.
        const auto r = run_in(top, "/usr/bin/env", {args.begin() + 1, args.end()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(record_line(read_file(c.expected)), "") << c.expected;
        // The second case saves to the home's own record file. Only because it is removed here can
        // the check after the loop show that the --records run wrote nothing there.
        fs::remove(c.expected);
    }
    EXPECT_FALSE(fs::exists(top.home_records()));
}

// An older install kept its records beside the program: they are read while
// the data folder has none, and saved to the data folder; the old file stays.
TEST(PlayerFiles, RecordsBesideTheProgramAreTakenOverOnce) {
    const TestFolder top("player-migrate");
    const fs::path folder = top.path();
    const fs::path game = game_in(folder);
    const std::string old_file = "RECORD(05):       00301 (05'37)\r\nRECORD(10):       00612 (10'92)\r\n"
                                 "RECORD(15):       00930 (16'60)\r\nRECORD(20):       01234 (22'03)\r\n"
                                 "LAP(00~05):       00301 (05'37)\r\nLAP(05~10):       00311 (05'55)\r\n"
                                 "LAP(10~15):       00318 (05'67)\r\nLAP(15~20):       00304 (05'42)\r\n"
                                 "BEST-LAP(00~05):  00290 (05'17)\r\nBEST-LAP(05~10):  00305 (05'44)\r\n"
                                 "BEST-LAP(10~15):  00311 (05'55)\r\nBEST-LAP(15~20):  00300 (05'35)\r\n";
    write_file(game / "quindel.SCR", old_file);
    // This script only waits for the play screen and dumps it; it plays no attempt. The dump gives
    // double-width characters two cells, so the 22'03 of RECORD(20) is looked for as "2 2 : 0 3".
    write_file(folder / "look.script", "shift down\nwait-text READY!\nshift up\ntext ready.txt\n");
    auto r = run_in(top, (game / "quindel").string(), {"--headless", "--script", "look.script"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The old record stands on the play screen, and went to the data folder.
    EXPECT_NE(read_file(folder / "ready.txt").find("2 2 : 0 3"), std::string::npos)
        << read_file(folder / "ready.txt");
    const fs::path data = top.home_records();
    // No new record was made, so the takeover must give the same bytes, line ends and lap lines
    // included.
    EXPECT_EQ(read_file(data), old_file);
    EXPECT_EQ(read_file(game / "quindel.SCR"), old_file);

    // From now on the data folder's file counts, not the old one.
    r = run_in(top, (game / "quindel").string(), {"--headless", "--script", kAttempt});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(record_line(read_file(data)), "RECORD(20):       01234 (22'03)");
    fs::remove(game / "quindel.SCR");
    // The planted file differs from what the data folder holds, so reading it a second time would
    // show as changed bytes in the data folder.
    write_file(game / "quindel.SCR", "RECORD(05): 00001 (00'01)\r\n");
    const std::string kept = read_file(data);
    r = run_in(top, (game / "quindel").string(), {"--headless"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(data), kept);
}

TEST(PlayerFiles, VersionAndPlainOutputIntoAPipe) {
    const TestFolder top("player-version");
    const fs::path folder = top.path();
    auto r = run_in(top, QUINDEL_BINARY, {"--version"});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the version line.
    EXPECT_EQ(r.out.rfind("quindel 1.0.0\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Linux port by the quindel project\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    // Usage screen and closing lines through a pipe: UTF-8, LF, no escapes.
    r = run_in(top, "/bin/sh",
               {"-c", "'" QUINDEL_BINARY "' --headless /? | cat > usage.txt; '" QUINDEL_BINARY
                      "' --headless | cat > closing.txt"});
    // A pipeline's status is that of its last command, here cat, so what the program did is judged
    // from the two files.
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"usage.txt", "closing.txt"}) {
        const std::string text = read_file(folder / name);
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.find('\r'), std::string::npos) << name;
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << name;
        EXPECT_EQ(text.back(), '\n') << name;
    }
    EXPECT_EQ(read_file(folder / "closing.txt"),
              "Tolvar Sports vol.3 \xE3\x80\x8CQuindel\xE3\x80\x8D ver.1.00\nLinux port by the quindel project\n");
}

// The peak sample of a 16-bit WAV file.
int wav_peak(const std::string& wav) {
    int peak = 0;
    // Samples start after the 44 bytes of a plain PCM WAV header, low byte first. Bytes 00 C0 make
    // 0xC000, which as int16 is -16384 and counts as 16384. The casts to uint8_t keep a low byte
    // of 80 or more from spreading its sign over the high one, and the widening to int lets -32768
    // become 32768. An odd last byte is left out; with no samples the peak is 0.
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs(int(std::int16_t(std::uint8_t(wav[i]) | std::uint8_t(wav[i + 1]) << 8))));
    return peak;
}

TEST(PlayerFiles, VolumeScalesTheWavFileOnlyWhenGiven) {
    const TestFolder top("player-volume");
    const fs::path folder = top.path();
    const std::string attempt = kAttempt;
    // Each run gets a record file of its own, so the second does not start from the first one's
    // records and both play under the same conditions.
    ASSERT_EQ(
        run_in(top, QUINDEL_BINARY, {"--headless", "--records", "a.scr", "--script", attempt, "--wav", "full.wav"})
            .status,
        0);
    ASSERT_EQ(
        run_in(top, QUINDEL_BINARY,
               {"--headless", "--records", "b.scr", "--script", attempt, "--wav", "half.wav", "--volume", "50"})
            .status,
        0);
    const int full = wav_peak(read_file(folder / "full.wav"));
    const int quarter = wav_peak(read_file(folder / "half.wav"));
    // A silent file would make the ratio below meaningless. Above 1000, rounding the quarter peak
    // by one step moves the ratio by less than 0.001, inside the tolerance of 0.002.
    ASSERT_GT(full, 1000);
    // 50 is a quarter of the level (-12 dB).
    EXPECT_NEAR(double(quarter) / full, 0.25, 0.002);
}

TEST(PlayerFiles, HeadlessRefusesWhatOnlyAWindowDoes) {
    const TestFolder top("player-refuse");
    const fs::path folder = top.path();
    // The first element spells out its type because the loop's list type is deduced from it; the
    // bare braces after it are then converted.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--scale", "2"},
                                                 {"--headless", "--scale", "fit"},
                                                 {"--headless", "--fullscreen"},
                                                 {"--headless", "--screenshots", "shots"}}) {
        const auto r = run_in(top, QUINDEL_BINARY, args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_NE(r.err.find(": the headless host has no window"), std::string::npos) << r.err;
        // Counting line feeds proves that the refusal is one line, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // No --headless here: 101 is above the highest volume, x is no number, 0 is below the smallest
    // scale, and --records lacks its file name.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--volume", "101"}, {"--volume", "x"}, {"--scale", "0"}, {"--records"}}) {
        const auto r = run_in(top, QUINDEL_BINARY, args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace

namespace host {
namespace {

TEST(Settings, EachKeyAndEveryBadLineIsOneWarning) {
    const Settings s = settings_parse(
        "# comment\n\nscale = 3\nfullscreen = yes\nvolume=40\nmute = off\nsensitivity = 4 # fast\n"
        "scale = 99\nvolume = -1\nsensitivity = 5\nfullscreen = maybe\ncolour = red\njust words\n");
    EXPECT_EQ(s.scale, 3);
    EXPECT_FALSE(s.scale_fit);
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.volume, 40);
    EXPECT_EQ(s.mute, 0);
    // The sensitivity stays text because it is later handed on as a program argument; the comment
    // after it and the space before that are cut.
    EXPECT_EQ(s.sensitivity, "4");
    const std::vector<std::string> warnings = {
        "8: scale takes a whole number from 1 to 16 or 'fit', not '99' (line ignored)",
        "9: volume takes a whole number from 0 to 100, not '-1' (line ignored)",
        "10: sensitivity takes 1, 2, 3 or 4, not '5' (line ignored)",
        "11: fullscreen takes yes or no, not 'maybe' (line ignored)",
        "12: unknown key 'colour' (line ignored)",
        "13: not a 'key = value' line (line ignored)",
    };
    // The whole list is compared, so a warning for a good line, or one out of order, fails too.
    EXPECT_EQ(s.warnings, warnings);
    // A file with CR LF line ends must work: a '\r' left on the value would not match "fit".
    EXPECT_TRUE(settings_parse("scale = fit\r\n").scale_fit);
}

TEST(Settings, TheCommandLineWinsAndTheSensitivityOnlyWithoutAnArgument) {
    const Settings file = settings_parse(
        "scale = fit\nfullscreen = yes\nvolume = 30\nmute = yes\nsensitivity = 3\n");
    {
        // Nothing was given on the command line, so each setting comes through, and the
        // sensitivity becomes the only program argument.
        Options o;
        std::vector<std::string> args;
        settings_apply(file, o, args);
        EXPECT_TRUE(o.scale_fit);
        EXPECT_TRUE(o.fullscreen);
        EXPECT_TRUE(o.mute);
        EXPECT_EQ(o.volume, 30);
        EXPECT_TRUE(o.volume_from_settings);
        EXPECT_EQ(args, std::vector<std::string>{"3"});
    }
    {
        Options o;
        o.scale = 2;
        o.volume = 80;
        std::vector<std::string> args = {"1"};
        settings_apply(file, o, args);
        // A scale given as a number also keeps out the file's "fit"; otherwise both would be set
        // at once.
        EXPECT_EQ(o.scale, 2);
        EXPECT_FALSE(o.scale_fit);
        EXPECT_EQ(o.volume, 80);
        EXPECT_FALSE(o.volume_from_settings);
        // An argument is already there, so the file's 3 is neither added nor put in its place.
        EXPECT_EQ(args, std::vector<std::string>{"1"});
    }
}

TEST(UserDirs, PicturesFolderFromUserDirsFile) {
    // The comment line is passed over and $HOME is replaced by the home given as the second
    // argument.
    EXPECT_EQ(user_dirs_pictures("# x\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p"), "/home/p/Bilder");
    EXPECT_EQ(user_dirs_pictures("  XDG_PICTURES_DIR=\"/srv/pics\"\n", "/home/p"), "/srv/pics");
    // In a user-dirs file, a folder set to the home itself counts as switched off, so the answer
    // is empty, as for a missing key or a relative path.
    EXPECT_EQ(user_dirs_pictures("XDG_PICTURES_DIR=\"$HOME\"\n", "/home/p"), "");
    EXPECT_EQ(user_dirs_pictures("XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/p"), "");
    EXPECT_EQ(user_dirs_pictures("XDG_PICTURES_DIR=\"relative\"\n", "/home/p"), "");
}

}  // namespace
}  // namespace host
