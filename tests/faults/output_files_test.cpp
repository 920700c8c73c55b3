// Nothing the game writes can be turned onto another file: a link planted
// at an output's name is refused (the player's own link is followed), and a
// script, which may come from anyone, writes only inside its own folder or
// the one --output-dir names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "faults/fault_fixture.h"
#include "support/folders.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

constexpr uid_t kOther = 40011;
constexpr const char* kVictimText = "another user's file";

class OutputFiles : public GameFolder {
protected:
    Outcome run(const std::vector<std::string>& args, const std::string& script = "wait 5\nquit\n") {
        game_->write("play.script", script);
        Launch launch;
        launch.args = {"--headless", "--script", "play.script"};
        launch.args.insert(launch.args.end(), args.begin(), args.end());
        launch.timeout_seconds = 60;
        return game_->run(launch);
    }
    // A file of another user's, and a link to it of theirs at `name`.
    void plant(const std::string& name) {
        write_file(path("victim"), kVictimText);
        ASSERT_EQ(chown(path("victim").c_str(), kOther, kOther), 0);
        fs::create_symlink(path("victim"), path(name));
        ASSERT_EQ(lchown(path(name).c_str(), kOther, kOther), 0);
    }
};

struct Option {
    const char* name;
    const char* option;
};
constexpr Option kOptions[] = {{"Wav", "--wav"}, {"BeeperLog", "--beeper-log"}, {"RecordInput", "--record-input"}};
void PrintTo(const Option& o, std::ostream* os) { *os << o.name; }

class PlantedOutputLink : public OutputFiles, public ::testing::WithParamInterface<Option> {};

TEST_P(PlantedOutputLink, IsRefusedBeforeAnythingRuns) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
    plant("out");
    const Outcome outcome = run({GetParam().option, "out"});
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("link that another user owns"), std::string::npos) << outcome.err;
    EXPECT_EQ(read_file(path("victim")), kVictimText);
    EXPECT_TRUE(fs::is_symlink(path("out")));
}

TEST_P(PlantedOutputLink, PlayersOwnLinkToTheirOwnFileIsFollowed) {
    write_file(path("mine"), "old");
    fs::create_symlink("mine", path("out"));
    const Outcome outcome = run({GetParam().option, "out"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(read_file(path("mine")), "old");
    EXPECT_TRUE(fs::is_symlink(path("out")));
}

TEST_P(PlantedOutputLink, PlayersOwnLinkToAnotherUsersFileIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
    write_file(path("victim"), kVictimText);
    ASSERT_EQ(chown(path("victim").c_str(), kOther, kOther), 0);
    fs::create_symlink("victim", path("out"));
    const Outcome outcome = run({GetParam().option, "out"});
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_EQ(read_file(path("victim")), kVictimText);
}

INSTANTIATE_TEST_SUITE_P(Each, PlantedOutputLink, ::testing::ValuesIn(kOptions),
                         [](const auto& info) { return std::string(info.param.name); });

// Output names a script may not use: refused when the script loads, before
// anything runs or is written.
struct Named {
    const char* name;
    const char* line;
};
constexpr Named kRefused[] = {
    {"Absolute", "text ABSOLUTE"},
    {"UpAndOut", "screenshot ../outside.png"},
    {"UpInTheMiddle", "attrs shots/../../outside.txt"},
};
void PrintTo(const Named& n, std::ostream* os) { *os << n.name; }

class ScriptOutputName : public OutputFiles, public ::testing::WithParamInterface<Named> {};

TEST_P(ScriptOutputName, IsAScriptErrorAtLoad) {
    // An absolute name inside the test's own folder, so nothing else is
    // written even where the game would take it.
    std::string line = GetParam().line;
    if (const auto at = line.find("ABSOLUTE"); at != std::string::npos)
        line.replace(at, 8, (folder_.parent_path() / "outside.txt").string());
    const Outcome outcome = run({"--wav", "sound.wav"}, "wait 5\n" + line + "\nquit\n");
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("play.script:2:"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "") << "the game ran";
    EXPECT_FALSE(fs::exists(path("sound.wav")));
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "outside.png"));
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "outside.txt"));
}

INSTANTIATE_TEST_SUITE_P(Each, ScriptOutputName, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFiles, ScriptOutputThroughALinkIsNotWritten) {
    fs::create_directory(path("elsewhere"));
    write_file(path("elsewhere") / "decoy", "kept");
    fs::create_directory_symlink("elsewhere", path("shots"));
    fs::create_symlink(path("elsewhere") / "decoy", path("dump.txt"));
    for (const char* line : {"text shots/decoy", "text dump.txt"}) {
        const Outcome outcome = run({}, std::string("wait 5\n") + line + "\nquit\n");
        EXPECT_EQ(outcome.status, 2) << line << ": " << outcome.err;
        EXPECT_NE(outcome.err.find("cannot write"), std::string::npos) << outcome.err;
        EXPECT_EQ(read_file(path("elsewhere") / "decoy"), "kept") << line;
    }
}

TEST_F(OutputFiles, OutputDirTakesTheScriptsOutputs) {
    fs::create_directory(path("out"));
    const Outcome outcome = run({"--output-dir", path("out").string()},
                                "wait-text READY!\nscreenshot ready.png\ntext ready.txt\nquit\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::is_regular_file(path("out") / "ready.png"));
    EXPECT_FALSE(read_file(path("out") / "ready.txt").empty());
    EXPECT_FALSE(fs::exists(path("ready.png")));
}

// A WAV into a FIFO that someone reads: a streaming header (its sizes say
// "to the end"), and the run is no failure.
TEST_F(OutputFiles, WavIntoAFifoGetsAStreamingHeader) {
    ASSERT_EQ(mkfifo(path("sound.fifo").c_str(), 0644), 0);
    std::string heard;
    std::thread reader([&] {
        std::ifstream in(path("sound.fifo"), std::ios::binary);
        heard.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    const Outcome outcome = run({"--wav", "sound.fifo"}, "wait 300\nquit\n");
    reader.join();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_GT(heard.size(), 44u);
    EXPECT_EQ(heard.substr(4, 4), std::string(4, '\xff'));
    EXPECT_EQ(heard.substr(36, 4), "data");
    EXPECT_EQ(heard.substr(40, 4), std::string(4, '\xff'));
}

// quindel | true: the reader of standard output is gone before the game
// writes its closing lines there. The run ends the orderly way: status 0,
// the records saved, the WAV file closed with its header right.
TEST_F(OutputFiles, StandardOutputClosedByItsReaderEndsTheRunInOrder) {
    write_file(records_path(), records_text(kStoredRecords));
    GameScript script;
    script.opening_skipped().full_attempt();
    game_->write("play.script", script.text());
    Launch game = game_->game_launch({"--headless", "--script", "play.script", "--wav", "sound.wav"});
    Launch launch = game;
    launch.program = "/bin/bash";
    launch.args = {"-c", "set -o pipefail; \"$0\" \"$@\" | true", game.program};
    launch.args.insert(launch.args.end(), game.args.begin(), game.args.end());
    launch.timeout_seconds = 60;
    const Outcome outcome = test_support::launch(launch);
    EXPECT_EQ(outcome.status, 0) << "141: killed by SIGPIPE; " << outcome.err;
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
    const std::string wav = read_file(path("sound.wav"));
    ASSERT_GT(wav.size(), 44u);
    const auto le32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(wav[at + std::size_t(i)]);
        return v;
    };
    EXPECT_EQ(le32(40), wav.size() - 44) << "the header was not fixed at the end";
}

}  // namespace
}  // namespace faults
