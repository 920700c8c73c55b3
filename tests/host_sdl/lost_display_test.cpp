// The real game in the window when the window goes away under it (another
// client kills our connection or destroys the window, the X server dies),
// and when it is asked to quit during the opening: either way it ends
// promptly and the orderly way, records written and closing lines shown.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/folders.h"
#include "support/launch.h"
#include "support/x_server.h"
#include "window_fixture.h"

namespace {

using namespace host_sdl_test;
using namespace test_support;

// The stored records with a hand-edited time word: the orderly shutdown
// writes the file again with the word the number gives.
const char kEdited[] = "RECORD(05):       00301 (99'99)\r\nRECORD(10):       00612 (10'92)\r\n"
                       "RECORD(15):       00930 (16'60)\r\nRECORD(20):       01234 (22'03)\r\n"
                       "LAP(00~05):       00301 (05'37)\r\nLAP(05~10):       00311 (05'55)\r\n"
                       "LAP(10~15):       00318 (05'67)\r\nLAP(15~20):       00304 (05'42)\r\n"
                       "BEST-LAP(00~05):  00290 (05'17)\r\nBEST-LAP(05~10):  00305 (05'44)\r\n"
                       "BEST-LAP(10~15):  00311 (05'55)\r\nBEST-LAP(15~20):  00300 (05'35)\r\n";

// The game in the window of `display`, with the hand-edited records.
Launch game_in_window(const GameFolder& game, const std::string& display) {
    game.write("quindel.SCR", kEdited);
    Launch launch = game.game_launch({"--scale", "1"});
    for (const std::string& e : {display, std::string("SDL_AUDIODRIVER=dummy"), std::string("WAYLAND_DISPLAY=")})
        launch.environment.push_back(e);
    launch.timeout_seconds = 60;
    return launch;
}

void expect_ended_in_order(const GameFolder& game, const Outcome& outcome) {
    EXPECT_NE(outcome.out.find("Tolvar Sports vol.3"), std::string::npos) << outcome.out;
    EXPECT_NE(game.read("quindel.SCR").find("RECORD(05):       00301 (05'37)"), std::string::npos)
        << "the shutdown did not write the records";
}

struct Loss {
    const char* name;
    // Takes the window `id` away on `server`.
    std::function<void(XServer& server, const std::string& id)> cause;
    const char* how;  // in the one line on standard error
};

const Loss kLosses[] = {
    {"ConnectionKilledByAnotherClient",
     [](XServer& x, const std::string& id) {
         x.run({"xdotool", "windowkill", id});
     },
     "the connection to the X display broke"},
    {"WindowDestroyedByAnotherClient",
     [](XServer& x, const std::string& id) {
         x.run({"xdotool", "windowclose", id});
     },
     "refused a request for the window"},
    {"ServerGone", [](XServer& x, const std::string&) { x.stop(); }, "the connection to the X display broke"},
};

void PrintTo(const Loss& l, std::ostream* os) { *os << l.name; }

class LostDisplay : public Window, public ::testing::WithParamInterface<Loss> {};

TEST_P(LostDisplay, EndsTheGameInOrderWithOneLineAndStatusOne) {
    // A server of its own: this case may end it.
    XServer own;
    std::string why;
    if (!own.start(1024, 768, why)) GTEST_SKIP() << why;
    const GameFolder game(std::string("sdl-lost-") + GetParam().name);
    Running running(game_in_window(game, own.display_env()));
    const std::string id = own.find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << running.err();
    pause(500);  // the opening plays
    GetParam().cause(own, id);
    const auto lost = std::chrono::steady_clock::now();
    const Outcome outcome = running.wait();
    EXPECT_LT(std::chrono::steady_clock::now() - lost, std::chrono::seconds(5)) << "the game went on";
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("quindel: the window was lost"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().how), std::string::npos) << outcome.err;
    expect_ended_in_order(game, outcome);
}

INSTANTIATE_TEST_SUITE_P(Each, LostDisplay, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, QuitSignalDuringTheOpeningEndsTheGameAtOnce) {
    for (const int sig : {SIGTERM, SIGHUP}) {
        const GameFolder game("sdl-opening-quit-" + std::to_string(sig));
        Running running(game_in_window(game, server_->display_env()));
        ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << running.err();
        pause(1000);
        // The opening's song has some nine seconds to go; the game does not
        // wait for it once asked to quit.
        running.signal(sig);
        const auto asked = std::chrono::steady_clock::now();
        const Outcome outcome = running.wait();
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3)) << sig;
        EXPECT_EQ(outcome.status, 0) << sig << outcome.err;
        EXPECT_EQ(outcome.err, "");
        expect_ended_in_order(game, outcome);
    }
}

}  // namespace
