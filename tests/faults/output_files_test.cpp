// Nothing the game writes can be turned onto another file: a link planted
// at an output's name is refused (the player's own link is followed), and a
// script, which may come from anyone, writes only inside its own folder or
// the one --output-dir names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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
constexpr Option kOptions[] = {
    {"Wav", "--wav"}, {"BeeperLog", "--beeper-log"}, {"RecordInput", "--record-input"}};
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

}  // namespace
}  // namespace faults
