// The whole program run twice in one process, as a test that needs no child
// for isolation would run it: every layer's state is reset when the program
// starts, so the second run must come out exactly as the first.
//
// The program finds its data files beside its own executable, so the test
// runs a copy of itself placed in a game folder, with the data files beside
// it, and that copy plays the same script twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "records/record_place.h"
#include "support/folders.h"
#include "support/walk.h"

namespace {

namespace fs = std::filesystem;
using test_support::GameCopy;
using test_support::GameFolder;
using test_support::GameScript;
using test_support::kAllData;
using test_support::read_file;
using test_support::Walk;
using test_support::write_file;

constexpr const char* kChildVariable = "QUINDEL_RUN_TWICE_FOLDER";

// A full attempt that sets a record, with screens and a text dump on the
// way: enough for every layer's state to have changed.
std::string attempt_script() {
    GameScript script;
    script.line("wait-text READY!").line("screenshot ready.png").ready_click().line("wait-text GO!");
    std::string text = script.text();
    Walk walk;
    for (int step = 0; step < 40; ++step) {
        test_support::step_script(walk.next(), {.settle = 1, .hold = 1, .gap = 1}, text);
        if (step == 21) text += "screenshot run.png\n";
    }
    return text + "wait-text UPDATE THE\nwait 200\nscreenshot results.png\ntext results.txt\n";
}

// In the copy: the two runs, each in a folder of its own, the record file
// taken along after each (the second run must not find the first's).
int play_twice(const fs::path& game) {
    for (const char* run : {"first", "second"}) {
        const fs::path folder = game / run;
        fs::create_directories(folder);
        write_file(folder / "play.script", attempt_script());
        host::Options options;
        options.headless = true;
        options.script = (folder / "play.script").string();
        options.wav = (folder / "sound.wav").string();
        options.beeper_log = (folder / "beeper.log").string();
        std::string self = (game / "quindel").string();
        std::vector<char*> program = {self.data()};
        records_place_set((game / "quindel.SCR").string());
        const int status = host::run_headless(options, program);
        if (status != 0) return 10 + status;
        std::error_code error;
        fs::rename(game / "quindel.SCR", folder / "quindel.SCR", error);
        if (error) return 20;
    }
    return 0;
}

TEST(Program, RunsTwiceInOneProcessWithTheSameResult) {
    if (const char* game = std::getenv(kChildVariable)) std::exit(play_twice(game));

    const GameFolder folder("run-twice", GameCopy(kAllData, {}, "/proc/self/exe"));
    const fs::path& game = folder.path();
    auto launch = folder.game_launch({"--gtest_filter=Program.RunsTwiceInOneProcessWithTheSameResult"});
    launch.environment.push_back(std::string(kChildVariable) + "=" + game.string());
    const auto result = test_support::launch(launch);
    ASSERT_EQ(result.status, 0) << result.err;

    for (const char* name :
         {"ready.png", "run.png", "results.png", "results.txt", "sound.wav", "beeper.log", "quindel.SCR"}) {
        const std::string first = read_file(game / "first" / name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == read_file(game / "second" / name)) << name << " differs in the second run";
    }
    // The dump gives each double-width letter two cells.
    EXPECT_NE(read_file(game / "first" / "results.txt").find("Y O U   U P D A T E   T H E   R E C O R D !"),
              std::string::npos);
}

}  // namespace
