// The real game in the window when the window goes away under it (another
// client kills our connection or destroys the window, the X server dies),
// and when it is asked to quit during the opening: either way it ends
// promptly and the orderly way, records written and closing lines shown.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "run_hosts.h"
#include "support/run_program.h"
#include "window_fixture.h"

namespace {

using namespace host_sdl_test;
namespace fs = std::filesystem;
using test_support::fresh_folder;
using test_support::read_file;
using test_support::write_file;

// The stored records with a hand-edited time word: the orderly shutdown
// writes the file again with the word the number gives.
const char kEdited[] =
    "RECORD(05):       00301 (99'99)\r\nRECORD(10):       00612 (10'92)\r\n"
    "RECORD(15):       00930 (16'60)\r\nRECORD(20):       01234 (22'03)\r\n"
    "LAP(00~05):       00301 (05'37)\r\nLAP(05~10):       00311 (05'55)\r\n"
    "LAP(10~15):       00318 (05'67)\r\nLAP(15~20):       00304 (05'42)\r\n"
    "BEST-LAP(00~05):  00290 (05'17)\r\nBEST-LAP(05~10):  00305 (05'44)\r\n"
    "BEST-LAP(10~15):  00311 (05'55)\r\nBEST-LAP(15~20):  00300 (05'35)\r\n";

fs::path game_folder(const std::string& name) {
    const fs::path folder = fresh_folder(name);
    fs::copy_file(QUINDEL_BINARY, folder / "quindel");
    for (const char* data : {"quindel.FNT", "quindel.C32", "quindel.BGM"})
        fs::copy_file(fs::path(QUINDEL_BUILD_DIR) / data, folder / data);
    write_file(folder / "quindel.SCR", kEdited);
    return folder;
}

void expect_ended_in_order(const fs::path& folder) {
    EXPECT_NE(read_file(folder / "stdout.txt").find("Tolvar Sports vol.3"), std::string::npos)
        << read_file(folder / "stdout.txt");
    EXPECT_NE(read_file(folder / "quindel.SCR").find("RECORD(05):       00301 (05'37)"), std::string::npos)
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
     [](XServer& x, const std::string& id) { x.run({"xdotool", "windowkill", id}); },
     "the connection to the X display broke"},
    {"WindowDestroyedByAnotherClient",
     [](XServer& x, const std::string& id) { x.run({"xdotool", "windowclose", id}); },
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
    const fs::path folder = game_folder(std::string("sdl-lost-") + GetParam().name);
    Child game = start_binary(folder / "quindel", {"--scale", "1"}, folder,
                              {own.display_env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="});
    const std::string id = own.find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << read_file(folder / "stderr.txt");
    pause(500);  // the opening plays
    GetParam().cause(own, id);
    EXPECT_EQ(wait_host(game, 5), 1) << read_file(folder / "stderr.txt");
    const std::string err = read_file(folder / "stderr.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("quindel: the window was lost"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().how), std::string::npos) << err;
    expect_ended_in_order(folder);
}

INSTANTIATE_TEST_SUITE_P(Each, LostDisplay, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, QuitSignalDuringTheOpeningEndsTheGameAtOnce) {
    for (const int sig : {SIGTERM, SIGHUP}) {
        const fs::path folder = game_folder("sdl-opening-quit-" + std::to_string(sig));
        Child game = start_binary(folder / "quindel", {"--scale", "1"}, folder, env());
        ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << read_file(folder / "stderr.txt");
        pause(1000);
        // The opening's song has some nine seconds to go; the game does not
        // wait for it once asked to quit.
        kill(game.pid, sig);
        EXPECT_EQ(wait_host(game, 3), 0) << sig << read_file(folder / "stderr.txt");
        EXPECT_EQ(read_file(folder / "stderr.txt"), "");
        expect_ended_in_order(folder);
    }
}

}  // namespace
