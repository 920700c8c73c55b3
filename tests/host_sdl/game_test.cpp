// The real game in the window, played with real X input: a whole attempt
// of 20 crossings, recorded, then replayed headless to the same screens,
// console output and record file.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "media/png_file.h"
#include "run_hosts.h"
#include "support/run_program.h"
#include "window_fixture.h"

namespace {

using namespace host_sdl_test;
namespace fs = std::filesystem;
using test_support::fresh_folder;
using test_support::read_file;

// The game and its data files in a folder of their own (it writes its
// record file beside itself).
fs::path game_folder(const std::string& name) {
    const fs::path folder = fresh_folder(name);
    fs::copy_file(QUINDEL_BINARY, folder / "quindel");
    for (const char* data : {"quindel.FNT", "quindel.C32", "quindel.BGM"})
        if (fs::exists(fs::path(QUINDEL_BUILD_DIR) / data))
            fs::copy_file(fs::path(QUINDEL_BUILD_DIR) / data, folder / data);
    return folder;
}

// The walk of 20 crossings as one xdotool command: for each step the mouse
// to the zone the foot goes to (one count per pixel at scale 1 and the
// default sensitivity), then that button held for a few retraces.
std::vector<std::string> walk_command() {
    static constexpr int kButtons[8] = {1, 3, 3, 1, 3, 1, 1, 3};
    static constexpr int kZoneX[8] = {40, 150, 270, 150, 370, 270, 150, 270};
    std::vector<std::string> c{"xdotool"};
    int x = 208;  // where the attempt puts the player
    for (int step = 0; step < 40; ++step) {
        const int s = step % 8;
        if (kZoneX[s] != x) {
            for (const std::string& w : {std::string("mousemove_relative"), std::string("--"),
                                         std::to_string(kZoneX[s] - x), std::string("0"),
                                         std::string("sleep"), std::string("0.04")})
                c.push_back(w);
            x = kZoneX[s];
        }
        const std::string b = std::to_string(kButtons[s]);
        for (const std::string& w : {std::string("mousedown"), b, std::string("sleep"), std::string("0.06"),
                                     std::string("mouseup"), b, std::string("sleep"), std::string("0.04")})
            c.push_back(w);
    }
    return c;
}

TEST_F(Window, RecordedAttemptReplaysHeadlessToTheSameScreensAndRecords) {
    const fs::path window = game_folder("sdl-game-window");
    const fs::path quindel = window / "quindel";
    Child game = start_binary(quindel, {"--scale", "1", "--record-input", "attempt.script"}, window, env());
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << read_file(window / "stderr.txt");
    // SHIFT held at the start skips the opening picture.
    server_->run({"xdotool", "keydown", "shift"});
    pause(1500);
    server_->run({"xdotool", "keyup", "shift"});
    pause(300);
    server_->run({"xdotool", "key", "F12"});  // READY!
    server_->run({"xdotool", "click", "1"});
    pause(1000);
    server_->run({"xdotool", "key", "F12"});  // the countdown
    pause(2400);
    server_->run(walk_command());
    pause(1500);
    server_->run({"xdotool", "key", "F12"});  // the results
    // Closing the game the orderly way: it writes its records.
    kill(game.pid, SIGTERM);
    ASSERT_EQ(wait_host(game, 30), 0) << read_file(window / "stderr.txt");
    ASSERT_TRUE(fs::exists(window / "quindel.SCR")) << "the walk did not make 20 crossings:\n"
                                                    << read_file(window / "attempt.script");

    const fs::path headless = game_folder("sdl-game-headless");
    fs::copy_file(window / "attempt.script", headless / "attempt.script");
    Child replay = start_binary(headless / "quindel", {"--headless", "--script", "attempt.script"}, headless, {});
    ASSERT_EQ(wait_host(replay, 60), 0) << read_file(headless / "stderr.txt");

    EXPECT_EQ(read_file(headless / "quindel.SCR"), read_file(window / "quindel.SCR"));
    EXPECT_EQ(read_file(headless / "stdout.txt"), read_file(window / "stdout.txt"));
    int shots = 0;
    for (const auto& entry : fs::directory_iterator(window)) {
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
}

}  // namespace
