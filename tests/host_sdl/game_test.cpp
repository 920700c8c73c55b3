// The real game in the window, played with real X input: a whole attempt
// of 20 crossings, recorded, then replayed headless to the same screens,
// console output and record file.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "media/png_file.h"
#include "records/record_file.h"
#include "support/folders.h"
#include "support/launch.h"
#include "support/walk.h"
#include "window_fixture.h"

namespace {

using namespace host_sdl_test;
namespace fs = std::filesystem;
using namespace test_support;

TEST_F(Window, RecordedAttemptReplaysHeadlessToTheSameScreensAndRecords) {
    // The records where a player's go, in each run's own home.
    GameCopy copy;
    copy.player_records = true;
    const GameFolder window("sdl-game-window", copy);
    Launch launch = window.game_launch({"--scale", "1", "--record-input", "attempt.script", "--screenshots", "."});
    const auto display = env();
    launch.environment.insert(launch.environment.end(), display.begin(), display.end());
    launch.timeout_seconds = 60;
    Running game(launch);
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << game.err();
    ASSERT_TRUE(take_mouse());
    // SHIFT held at the start skips the opening picture.
    server_->run({"xdotool", "keydown", "shift"});
    pause(1500);
    server_->run({"xdotool", "keyup", "shift"});
    pause(300);
    server_->run({"xdotool", "key", "F12"});  // READY!
    server_->run({"xdotool", "click", "1"});
    pause(1000);
    server_->run({"xdotool", "key", "F12"});  // the countdown
    // The countdown ends about 3 s after the click; the walk comes well
    // after it, so that a loaded machine running late does not make it a
    // false start.
    pause(3400);
    // The walk of 20 crossings.
    server_->run(test_support::walk_xdotool(40));
    pause(1500);
    server_->run({"xdotool", "key", "F12"});  // the results
    // Closing the game the orderly way: it writes its records.
    game.signal(SIGTERM);
    const Outcome played = game.wait();
    ASSERT_EQ(played.status, 0) << played.err;
    ASSERT_TRUE(fs::exists(window.home_records())) << "the walk did not make 20 crossings:\n"
                                                   << window.read("attempt.script");

    const GameFolder headless("sdl-game-headless", copy);
    fs::copy_file(window / "attempt.script", headless / "attempt.script");
    const Outcome replayed = headless.run({"--headless", "--script", "attempt.script"});
    ASSERT_EQ(replayed.status, 0) << replayed.err;

    EXPECT_EQ(read_file(headless.home_records()), read_file(window.home_records()));
    EXPECT_EQ(replayed.out, played.out);
    int shots = 0;
    for (const auto& entry : fs::directory_iterator(window.path())) {
        const std::string name = entry.path().filename();
        if (name.rfind("quindel_", 0) != 0 || entry.path().extension() != ".png") continue;
        ++shots;
        const fs::path again = headless / (entry.path().stem().string() + "_replay.png");
        media::Image a, b;
        ASSERT_TRUE(media::png_read(entry.path(), a)) << name;
        ASSERT_TRUE(media::png_read(again, b)) << again;
        EXPECT_TRUE(a.rgb == b.rgb) << name << " differs from its replay";
    }
    EXPECT_EQ(shots, 3);

    // The window kept the record attempt as a run: it verifies to the
    // record file's RECORD(20).
    std::uint16_t table[12] = {};
    record_text_parse(read_file(window.home_records()), table);
    const Outcome checked = headless.run(
        {"--verify", (window.home() / ".local/share/quindel/quindel.run").string(), "--json"});
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
    EXPECT_NE(checked.out.find("\"record\": {\"ticks\": " + std::to_string(table[3]) + ","), std::string::npos)
        << checked.out;
    // The recording takes screenshots again when replayed: not a run.
    const Outcome recording = headless.run({"--verify", (window / "attempt.script").string()});
    EXPECT_EQ(recording.status, 2);
    EXPECT_NE(recording.err.find("a run writes no files"), std::string::npos) << recording.err;
}

}  // namespace
