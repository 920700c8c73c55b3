// The headless host end to end: the real game under a script, with every
// kind of output it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "media/png_file.h"
#include "scenarios/scenario.h"
#include "support/folders.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

TEST(HeadlessRun, ScriptDrivesTheGameAndEveryOutputIsWritten) {
    const GameFolder folder("host-run");
    folder.write("run.script", "shift down\n"
                               "wait-text READY!\n"
                               "screenshot ready.png\n"
                               "text ready.txt\n"
                               "attrs ready.attrs\n");
    const auto r = folder.run(
        {"--headless", "--script", "run.script", "--wav", "run.wav", "--beeper-log", "beeper.log"});
    ASSERT_EQ(r.status, 0) << r.err;

    media::Image shot;
    ASSERT_TRUE(media::png_read((folder / "ready.png").string(), shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 400);

    const auto text = lines_of(read_file(folder / "ready.txt"));
    ASSERT_EQ(text.size(), 25u);
    EXPECT_NE(text[13].find("R E A D Y !"), std::string::npos) << text[13];
    const auto attrs = lines_of(read_file(folder / "ready.attrs"));
    ASSERT_EQ(attrs.size(), 25u);
    for (const auto& line : attrs) EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(attrs[13].substr(4, 12), "wwwwwwwwwwww") << attrs[13];

    // Every line of the beeper log has its form.
    const std::string log = read_file(folder / "beeper.log");
    const std::regex line_form("[0-9]+ (count [0-9]+|on|off)");
    for (const auto& line : lines_of(log)) EXPECT_TRUE(std::regex_match(line, line_form)) << line;

    const std::string wav = read_file(folder / "run.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
}

TEST(HeadlessRun, RuntimeFaultsEndWithStatusTwo) {
    const GameFolder folder("host-run-faults");
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"shift down\nwait-text NEVER-SHOWN\n",
         "quindel: s.script:2: 'NEVER-SHOWN' did not appear within 4000 retraces"},
        {"wait 2\nscreenshot no/such/folder/x.png\n", "quindel: s.script:2: cannot write"},
        {"wait 2\ntext no/such/folder/x.txt\n", "quindel: s.script:2: cannot write"},
    };
    for (const auto& c : cases) {
        folder.write("s.script", c.script);
        const auto r = folder.run(
            {"--headless", "--script", "s.script", "--wav", "fault.wav", "--record-input", "fault.script"});
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The files are closed at a fault's end too: a whole WAV file, and a
        // record that replays up to the fault.
        const std::string wav = read_file(folder / "fault.wav");
        ASSERT_GE(wav.size(), 44u);
        const auto riff_size = std::uint32_t(std::uint8_t(wav[4])) | std::uint32_t(std::uint8_t(wav[5])) << 8 |
                               std::uint32_t(std::uint8_t(wav[6])) << 16 |
                               std::uint32_t(std::uint8_t(wav[7])) << 24;
        EXPECT_EQ(riff_size, wav.size() - 8) << c.script;
        // Its input ends with the wait past the fault, its claims after it.
        std::vector<std::string> record;
        for (const auto& line : lines_of(read_file(folder / "fault.script")))
            if (line.rfind('#', 0) != 0) record.push_back(line);
        ASSERT_FALSE(record.empty());
        EXPECT_EQ(record.back().rfind("wait ", 0), 0u) << record.back();
        EXPECT_NE(read_file(folder / "fault.script").find("#@ record none\n"), std::string::npos);
    }
}

TEST(HeadlessRun, LoadingMessageNamesAPathOfJapaneseCharacters) {
    const GameFolder folder("host-run-japanese", {kFont | kPatterns, "ゲーム"});
    folder.write("s.script", "shift down\nwait-text READY!\n");
    const auto r = folder.run({"--headless", "--script", "s.script"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expected = (folder / "quindel.BGM").string() + "がオープンできません";
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
}

// --record-input in the headless host writes the input the script played,
// retrace by retrace: replayed in a fresh copy of the game, it gives the same
// run (screens, dumps, sound, records, console), the captures going to
// NAME_replay.EXT.
TEST(HeadlessRun, RecordedInputReplaysToTheSameRun) {
    struct Case {
        const char* scenario;
        bool new_record;
        std::vector<std::string> captures;
    };
    const Case cases[] = {
        {"full_attempt",
         true,
         {"ready.txt", "ready.png", "first_step.png", "record.txt", "record.attrs", "after.txt", "after.attrs"}},
        {"escape_run", false, {"ready_again.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        std::vector<scenario::Attempt> attempts;
        const std::string script = scenario::script_expand(
            read_file(fs::path(QUINDEL_SOURCE_DIR) / "tests/scenarios/data" /
                      (std::string(c.scenario) + ".script")),
            attempts);
        // Plays `script` in a fresh copy of the game, recording what it played.
        const auto play = [](const GameFolder& folder, const std::string& script_text,
                             const std::string& record_to) {
            folder.write("s.script", script_text);
            const auto r = folder.run({"--headless", "--script", "s.script", "--record-input", record_to,
                                       "--beeper-log", "beeper.log", "--wav", "sound.wav"});
            EXPECT_EQ(r.status, 0) << r.err;
            return r;
        };
        const GameFolder played(std::string("host-record-") + c.scenario);
        const auto first = play(played, script, "rec.script");
        const std::string record = read_file(played / "rec.script");
        // Retrace by retrace: no waiting for texts in a record.
        EXPECT_EQ(record.find("wait-text"), std::string::npos) << record;
        EXPECT_NE(record.find("\nquit\n"), std::string::npos) << record;

        const GameFolder replayed(std::string("host-replay-") + c.scenario);
        const auto second = play(replayed, record, "again.script");
        EXPECT_EQ(second.out, first.out);
        EXPECT_EQ(second.err, first.err);
        for (const char* file : {"beeper.log", "sound.wav", "quindel.SCR"}) {
            ASSERT_EQ(fs::exists(played / file), file != std::string("quindel.SCR") || c.new_record) << file;
            EXPECT_EQ(fs::exists(replayed / file), fs::exists(played / file)) << file;
            EXPECT_TRUE(read_file(replayed / file) == read_file(played / file)) << file;
        }
        for (const auto& name : c.captures) {
            const auto dot = name.rfind('.');
            const std::string replay_name = name.substr(0, dot) + "_replay" + name.substr(dot);
            ASSERT_TRUE(fs::exists(played / name)) << name;
            EXPECT_TRUE(read_file(replayed / replay_name) == read_file(played / name)) << name;
        }
        // A record of a replay records the same input (the captures named once more).
        std::string again = read_file(replayed / "again.script");
        for (std::size_t at; (at = again.find("_replay_replay")) != std::string::npos;)
            again.replace(at, 14, "_replay");
        EXPECT_EQ(again, record);
    }
}

}  // namespace
