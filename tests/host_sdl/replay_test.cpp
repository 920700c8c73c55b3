// Watching a run in the window: the kept record run plays by itself to its
// end with the player's mouse and keys ignored, the title says it is a
// replay, ESC stops it, and the player's records are never written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/folders.h"
#include "support/launch.h"
#include "support/walk.h"
#include "window_fixture.h"

namespace {

using namespace host_sdl_test;
namespace fs = std::filesystem;
using namespace test_support;

constexpr const char* kTitle = "Quindel - replay of a run";

// Named as a window test, so the sanitizer run checks it without the leak
// check that the system libraries a window loads defeat.
class WindowReplay : public Window {
protected:
    GameFolder game{"sdl-replay", [] {
                        GameCopy copy;
                        copy.player_records = true;
                        return copy;
                    }()};
    fs::path kept() const { return game.home() / ".local/share/quindel/quindel.run"; }

    // A record attempt played headless: its run is kept.
    void record_set() {
        GameScript s;
        s.opening_skipped().full_attempt();
        game.write("play.script", s.text());
        const Outcome played = game.run({"--headless", "--script", "play.script"});
        ASSERT_EQ(played.status, 0) << played.err;
        ASSERT_TRUE(fs::exists(kept()));
    }
    Running replay(const std::vector<std::string>& args) {
        Launch launch = game.game_launch(args);
        const auto display = env();
        launch.environment.insert(launch.environment.end(), display.begin(), display.end());
        launch.timeout_seconds = 60;
        return Running(launch);
    }
};

TEST_F(WindowReplay, TheKeptRunPlaysToItsEndWithThePlayersInputIgnoredAndNoRecordsWritten) {
    record_set();
    const std::string run = read_file(kept());
    fs::remove(game.home_records());
    Running watched = replay({"--scale", "1", "--replay"});
    ASSERT_FALSE(server_->find_window(kTitle, 10).empty()) << watched.err();
    // The player clicks and types: none of it reaches the game.
    for (int i = 0; i < 3; ++i) {
        server_->run(
            {"xdotool", "click", "1", "key", "space", "mousemove_relative", "--", "-150", "0", "click", "3"});
        pause(200);
    }
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = watched.wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40));
    EXPECT_FALSE(fs::exists(game.home_records()));
    EXPECT_EQ(read_file(kept()), run);
}

TEST_F(WindowReplay, EscStopsIt) {
    record_set();
    fs::copy_file(kept(), game / "mine.run");
    Running watched = replay({"--scale", "1", "--replay", "mine.run"});
    ASSERT_FALSE(server_->find_window(kTitle, 10).empty()) << watched.err();
    pause(500);
    const auto start = std::chrono::steady_clock::now();
    server_->run({"xdotool", "key", "Escape"});
    const Outcome outcome = watched.wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(WindowReplay, WhatIsNotARunIsRefusedWithOneLine) {
    game.write("bad.run", "wait 1\n");
    Running watched = replay({"--replay", "bad.run"});
    const Outcome outcome = watched.wait();
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "quindel: bad.run:1: not a run (a run begins with '#@ quindel-run 1')\n");
}

}  // namespace
