// The real game in a window, as a player has it: the settings file and
// its precedence, the sensitivity it gives a game started without one,
// quitting during the opening, and --scale fit.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "records/record_file.h"
#include "run_hosts.h"
#include "support/folders.h"
#include "support/launch.h"
#include "window_fixture.h"

namespace {

using namespace host_sdl_test;
namespace fs = std::filesystem;
using test_support::lines_of;
using test_support::program_available;
using test_support::read_file;
using test_support::Running;
using test_support::TestFolder;
using test_support::write_file;
using test_support::XServer;

// The real game, in `folder` with its home, with `env` after it.
test_support::Launch game_launch(const std::vector<std::string>& args, const TestFolder& folder,
                                 const std::vector<std::string>& env) {
    test_support::Launch launch(QUINDEL_BINARY, args, folder.path());
    launch.environment = folder.home_environment();
    launch.environment.insert(launch.environment.end(), env.begin(), env.end());
    return launch;
}

std::pair<int, int> window_size(const XServer& server, const std::string& id) {
    int w = -1, h = -1;
    for (int i = 0; i < 40; ++i) {
        const std::string out = server.run({"xdotool", "getwindowgeometry", id});
        const auto at = out.find("Geometry: ");
        if (at != std::string::npos) std::sscanf(out.c_str() + at, "Geometry: %dx%d", &w, &h);
        if (w > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {w, h};
}

TEST_F(Window, SettingsFileGivesScaleAndSensitivityTheCommandLineWinsBadLinesWarn) {
    struct Case {
        std::vector<std::string> args;
        const char* config;  // XDG_CONFIG_HOME under the folder, or "" for ~/.config
        int width;
        const char* replay;  // the game's arguments as the recording names them
    };
    const Case cases[] = {
        {{}, "", 640, "#@ argument 4\n"},
        {{"--scale", "2", "3"}, "xdg-config", 1280, "#@ argument 3\n"},
    };
    for (const Case& c : cases) {
        const TestFolder folder("sdl-settings");
        const fs::path config = *c.config ? folder / c.config : folder.home() / ".config";
        fs::create_directories(config / "quindel");
        write_file(config / "quindel/quindel.conf",
                   "# the player's settings\nscale = 1\nvolume = loud\nfrobnicate = 2\n\nsensitivity = 4  # fast\n"
                   "skip_opening = yes\n");
        std::vector<std::string> args = {"--record-input", "game.script"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto e = env();
        if (*c.config) e.push_back("XDG_CONFIG_HOME=" + config.string());
        Running game(game_launch(args, folder, e));
        const std::string id = server_->find_window("Quindel", 10);
        ASSERT_FALSE(id.empty()) << game.err();
        EXPECT_EQ(window_size(*server_, id), std::make_pair(c.width, c.width * 400 / 640));
        game.signal(SIGTERM);
        const auto outcome = game.wait();
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const std::string conf = (config / "quindel/quindel.conf").string();
        EXPECT_EQ(outcome.err, "quindel: " + conf +
                                   ":3: volume takes a whole number from 0 to 100, not 'loud' (line ignored)\n" +
                                   "quindel: " + conf + ":4: unknown key 'frobnicate' (line ignored)\n");
        const std::string script = read_file(folder / "game.script");
        EXPECT_NE(script.find(c.replay), std::string::npos) << script;
        // skip_opening: the host held SHIFT from the first retrace.
        const auto down = script.find("\nshift down\n");
        EXPECT_NE(down, std::string::npos) << script;
        EXPECT_EQ(script.substr(0, down).find("\nwait "), std::string::npos) << script;
    }
}

// A settings path that is a folder is said, and the game starts without.
TEST_F(Window, SettingsPathThatIsAFolderIsOneWarning) {
    const TestFolder folder("sdl-settings-folder");
    const fs::path conf = folder.home() / ".config/quindel/quindel.conf";
    fs::create_directories(conf);
    Running game(game_launch({}, folder, env()));
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << game.err();
    game.signal(SIGINT);
    const auto outcome = game.wait();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err,
              "quindel: " + conf.string() + ": is a folder, not a settings file; going on without settings\n");
}

// Closing the window or SIGTERM while the opening plays (its song lasts 11
// seconds) ends the game the orderly way at once: records written.
template <typename Suite>
void quit_in_the_opening(const XServer& server, const TestFolder& folder, const std::vector<std::string>& env,
                         bool close_window) {
    const fs::path records = folder.home_records();
    fs::create_directories(records.parent_path());
    std::uint16_t stored[kRecordEntries] = {301, 612, 930, 1234, 301, 311, 318, 304, 290, 305, 311, 300};
    // Hand-edited time words: only a rewrite puts them right.
    std::string text = record_file_text(stored);
    for (std::size_t line = 0; line < 12; ++line) text.replace(line * 33 + 24, 7, "(..'..)");
    write_file(records, text);

    Running game(game_launch({}, folder, env));
    const std::string id = server.find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << game.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the picture stands, the song plays
    const auto asked = std::chrono::steady_clock::now();
    if (close_window) {
        server.run({"xdotool", "windowfocus", "--sync", id});
        server.run({"xdotool", "key", "alt+F4"});  // the window manager's close
    } else {
        game.signal(SIGTERM);
    }
    const auto outcome = game.wait();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    // The opening would take ten seconds more; the end is meant to come
    // within half a second (bench figures: well under it).
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(read_file(records), record_file_text(stored));
    EXPECT_NE(outcome.out.find("ver.1.00\n"), std::string::npos);
    std::printf("[ quit in the opening: ended %.3f s after being asked ]\n", seconds);
}

TEST_F(Window, SigtermDuringTheOpeningEndsAtOnceWithTheRecordsWritten) {
    quit_in_the_opening<Window>(*server_, TestFolder("sdl-quit-opening"), env(), false);
}

TEST_F(WindowManaged, ClosingTheWindowDuringTheOpeningEndsAtOnceWithTheRecordsWritten) {
    quit_in_the_opening<WindowManaged>(*server_, TestFolder("wm-close-opening"), env(), true);
}

// --scale fit: the picture fills the window at any factor, each screen
// pixel sharp in its middle, only the edges between pixels blended.
TEST_F(Window, ScaleFitFillsTheWindowSharp) {
    if (!program_available("xwd")) GTEST_SKIP() << "xwd (x11-apps) is not installed";
    const TestFolder folder("sdl-fit");
    Running child(host_launch({"--scale", "fit", "frames.log"}, folder, env()));
    const std::string id = server_->find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << child.err();
    // Nine tenths of 1600x1200, in the screen's shape.
    ASSERT_EQ(window_size(*server_, id), std::make_pair(1440, 900));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto check = [&](int w, int h, int x0, int y0, double factor) {
        WindowPicture p;
        ASSERT_TRUE(window_picture(*server_, id, p));
        ASSERT_EQ(p.width, w);
        const std::uint32_t c0 = p.rgb[(y0 + 5) * w + x0 + 5];
        const std::uint32_t c1 = p.rgb[(y0 + 5) * w + x0 + int(45 * factor)];
        ASSERT_NE(c0, c1);
        int wrong = 0, blended = 0, inside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t got = p.rgb[y * w + x];
                const double sx = (x - x0 + 0.5) / factor, sy = (y - y0 + 0.5) / factor;
                if (sx < 0 || sy < 0 || sx >= 640 || sy >= 400) {
                    wrong += got != 0;
                    continue;
                }
                if (sx >= 300 && sx < 340 && sy >= 180 && sy < 220) continue;  // the mouse's box
                ++inside;
                // Away from the chequer's edges the colour is exact.
                const double ex = std::fmod(sx, 40.0), ey = std::fmod(sy, 40.0);
                const bool near_edge = ex < 1 || ex > 39 || ey < 1 || ey > 39;
                const std::uint32_t want = ((int(sx) / 40 + int(sy) / 40) % 2) ? c1 : c0;
                if (got != want) (near_edge ? blended : wrong) += 1;
            }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
        EXPECT_LT(blended, inside / 20) << w << "x" << h;
    };
    check(1440, 900, 0, 0, 2.25);
    // Resized: it follows, letterboxed top and bottom.
    server_->run({"xdotool", "windowsize", id, "1000", "700"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    check(1000, 700, 0, 37, 1000.0 / 640);
    server_->run({"xdotool", "key", "Escape"});
    EXPECT_EQ(child.wait().status, 0) << child.err();
}

}  // namespace
