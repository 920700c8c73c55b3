// The window as a desktop has it: under a real window manager (openbox) and
// on a bare X server. The mouse is the game's only after a click and free
// again after Ctrl+F10; the window carries the game's icon, never opens
// larger than the screen nor shrinks below 640x400, and fullscreen draws
// right with and without a window manager.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "media/png_file.h"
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

struct Geometry {
    int x = -1, y = -1, w = -1, h = -1;
};

// Where the window stands on the screen and its size (xdotool's view).
Geometry geometry_of(const XServer& server, const std::string& id) {
    Geometry g;
    const std::string out = server.run({"xdotool", "getwindowgeometry", id});
    const auto at = out.find("Position: ");
    const auto size = out.find("Geometry: ");
    if (at != std::string::npos) std::sscanf(out.c_str() + at, "Position: %d,%d", &g.x, &g.y);
    if (size != std::string::npos) std::sscanf(out.c_str() + size, "Geometry: %dx%d", &g.w, &g.h);
    return g;
}

std::pair<int, int> pointer(const XServer& server) {
    int x = -1, y = -1;
    std::sscanf(server.run({"xdotool", "getmouselocation"}).c_str(), "x:%d y:%d", &x, &y);
    return {x, y};
}

std::string title_of(const XServer& server, const std::string& id) {
    std::string t = server.run({"xdotool", "getwindowname", id});
    if (!t.empty() && t.back() == '\n') t.pop_back();
    return t;
}

// Waits until the window's size is w x h; its geometry at the end.
Geometry wait_for_size(const XServer& server, const std::string& id, int w, int h) {
    Geometry g;
    for (int i = 0; i < 60; ++i) {
        g = geometry_of(server, id);
        if (g.w == w && g.h == h) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return g;
}

// The demo's picture as the window shows it: a chequer of 40-pixel squares
// in colours 0 and 1 of the default palette. True when `picture` shows the
// 640x400 screen at `scale` with its top left at (x, y), black around it.
int wrong_pixels(const WindowPicture& picture, int x, int y, int scale, std::uint32_t c0, std::uint32_t c1) {
    int wrong = 0;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            const int sx = (px - x) / scale, sy = (py - y) / scale;
            const bool inside = px >= x && py >= y && sx < 640 && sy < 400;
            // The mouse's box stands in the middle; leave it out.
            if (inside && sx >= 300 && sx < 340 && sy >= 180 && sy < 220) continue;
            const std::uint32_t want = !inside ? 0u : ((sx / 40 + sy / 40) % 2) ? c1 : c0;
            wrong += picture.rgb[py * picture.width + px] != want;
        }
    return wrong;
}

template <typename Suite>
void take_release_and_reach_the_desktop(Suite& suite, const XServer& server, const TestFolder& folder,
                                        const std::vector<std::string>& env) {
    (void)suite;
    Running child(host_launch({"--scale", "1", "frames.log"}, folder, env));
    const std::string id = server.find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << child.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Not taken at launch, even with the focus: the pointer goes anywhere.
    EXPECT_FALSE(server.find_window(Suite::kTitleFree, 5).empty()) << title_of(server, id);
    server.run({"xdotool", "mousemove", "5", "5"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pointer(server), std::make_pair(5, 5));

    // A click in the window takes it; the game does not see that click.
    const Geometry g = geometry_of(server, id);
    server.run({"xdotool", "mousemove", std::to_string(g.x + 100), std::to_string(g.y + 100)});
    ASSERT_TRUE(Suite::take_mouse()) << title_of(server, id);
    EXPECT_NE(title_of(server, id).find("Ctrl+F10"), std::string::npos);
    server.run({"xdotool", "mousemove", "5", "5"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // (Give or take the frame a window manager puts around it.)
    const auto held = pointer(server);
    EXPECT_TRUE(held.first >= g.x - 40 && held.first < g.x + g.w && held.second >= g.y - 40 &&
                held.second < g.y + g.h)
        << "the held pointer left the window: " << held.first << "," << held.second;

    // Ctrl+F10 frees it: it reaches the desktop again.
    server.run({"xdotool", "key", "ctrl+F10"});
    EXPECT_FALSE(server.find_window(Suite::kTitleFree, 3).empty()) << title_of(server, id);
    server.run({"xdotool", "mousemove", "5", "5"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pointer(server), std::make_pair(5, 5));

    // Links planted at the names the screenshot would take in the coming
    // seconds: it takes the next free name instead of writing through one.
    const fs::path shots_folder = folder / "pictures/quindel";
    fs::create_directories(shots_folder);
    for (int second = 0; second < 10; ++second) {
        char stamp[32];
        const std::time_t t = std::time(nullptr) + second;
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(stamp, sizeof stamp, "quindel_%Y-%m-%d_%H-%M-%S.png", &local);
        fs::create_symlink(folder / "victim.png", shots_folder / stamp);
    }
    server.run({"xdotool", "windowfocus", "--sync", id});
    server.run({"xdotool", "key", "F12"});
    // Where it went stands in the title for a few seconds, for a player
    // who started the game from a menu.
    const fs::path pictures = folder / "pictures/quindel";
    EXPECT_FALSE(server.find_window("Quindel - screenshot " + pictures.string() + "/quindel_", 3).empty())
        << title_of(server, id);
    EXPECT_FALSE(server.find_window(Suite::kTitleFree, 8).empty()) << title_of(server, id);
    server.run({"xdotool", "key", "Escape"});
    EXPECT_EQ(child.wait().status, 0) << child.err();
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "victim.png")));
    // The screenshot went to XDG_PICTURES_DIR's quindel/, and its path to
    // standard error.
    int shots = 0;
    for (const auto& entry : fs::directory_iterator(shots_folder))
        shots += entry.path().extension() == ".png" && !fs::is_symlink(entry.symlink_status());
    EXPECT_EQ(shots, 1);
    EXPECT_NE(child.err().find("quindel: screenshot " + (folder / "pictures/quindel/quindel_").string()),
              std::string::npos)
        << child.err();
    // Neither the taking click nor Ctrl+F10 reached the game: no button,
    // no key but the ESC.
    for (const auto& line : lines_of(read_file(folder / "frames.log"))) {
        unsigned frame = 0, buttons = 9;
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%u %d %d %u", &frame, &x, &y, &buttons), 4) << line;
        EXPECT_EQ(buttons, 0u) << line;
    }
    const std::string last = last_line(read_file(folder / "frames.log"));
    EXPECT_EQ(last.substr(last.size() - 3), " 27");
    EXPECT_EQ(std::count(last.begin(), last.end(), ' '), 5) << last;
}

std::vector<std::string> with_pictures(std::vector<std::string> env, const TestFolder& folder) {
    env.push_back("XDG_PICTURES_DIR=" + (folder / "pictures").string());
    return env;
}

TEST_F(WindowManaged, AClickTakesTheMouseCtrlF10FreesItAndThePointerReachesTheDesktop) {
    const TestFolder folder("wm-mouse");
    take_release_and_reach_the_desktop(*this, *server_, folder, with_pictures(env(), folder));
}

TEST_F(Window, AClickTakesTheMouseCtrlF10FreesItAndThePointerReachesTheDesktop) {
    const TestFolder folder("bare-mouse");
    take_release_and_reach_the_desktop(*this, *server_, folder, with_pictures(env(), folder));
}

// Alt+Tab works while the game holds the mouse: the other window gets the
// focus, which frees the mouse; back in the game it stays free until a
// click.
TEST_F(WindowManaged, AltTabWhileTheMouseIsHeldFreesIt) {
    if (!program_available("xmessage")) GTEST_SKIP() << "xmessage (x11-utils) is not installed";
    const TestFolder folder("wm-alt-tab");
    test_support::Launch message("xmessage", {"-geometry", "+1300+50", "another window"});
    message.environment = {server_->display_env()};
    Running other(message);
    const std::string other_id = server_->find_window("xmessage", 10);
    ASSERT_FALSE(other_id.empty());
    Running child(host_launch({"--scale", "1", "frames.log"}, folder, env()));
    const std::string id = server_->find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << child.err();
    pause(300);
    ASSERT_TRUE(take_mouse());
    // The title of the window that has the focus.
    const auto active = [&] {
        std::string window = server_->run({"xdotool", "getactivewindow"});
        if (!window.empty() && window.back() == '\n') window.pop_back();
        return title_of(*server_, window);
    };
    server_->run({"xdotool", "key", "alt+Tab"});
    // Each step needs the focus where the one before left it: a key sent
    // to the wrong window would leave the demo running to its last frame,
    // and the test waiting for it.
    ASSERT_FALSE(server_->find_window(kTitleFree, 3).empty()) << title_of(*server_, id);
    ASSERT_EQ(active(), "xmessage");
    server_->run({"xdotool", "key", "alt+Tab"});
    pause(300);
    ASSERT_EQ(active().rfind(kTitleFree, 0), 0u) << active();
    server_->run({"xdotool", "key", "Escape"});
    EXPECT_EQ(child.wait().status, 0) << child.err();
    other.signal(SIGTERM);
    other.wait();
}

TEST_F(WindowManaged, IconMinimumSizeAndAScaleTooLargeForTheScreen) {
    const TestFolder folder("wm-window");
    // 1600x1200 takes scale 2 at most (3 would be 1920 wide).
    Running child(host_launch({"--scale", "5", "frames.log"}, folder, env()));
    const std::string id = server_->find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << child.err();
    Geometry g = wait_for_size(*server_, id, 1280, 800);
    EXPECT_EQ(g.w, 1280);
    EXPECT_EQ(g.h, 800);

    // Set once the window's renderer is made: looked for a while.
    const auto property = [&](const char* name, const char* wanted) {
        std::string value;
        for (int i = 0; i < 60; ++i) {
            value = server_->run({"xprop", "-id", id, name});
            if (value.find(wanted) != std::string::npos) break;
            pause(50);
        }
        return value;
    };
    const std::string icon = property("_NET_WM_ICON", "Icon (64 x 64)");
    EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);
    const std::string hints = property("WM_NORMAL_HINTS", "minimum size: 640 by 400");
    EXPECT_NE(hints.find("minimum size: 640 by 400"), std::string::npos) << hints;

    // The window manager keeps it from going smaller.
    server_->run({"xdotool", "windowsize", id, "300", "200"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    g = geometry_of(*server_, id);
    EXPECT_GE(g.w, 640);
    EXPECT_GE(g.h, 400);
    server_->run({"xdotool", "windowfocus", "--sync", id});
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    EXPECT_EQ(child.err(), "quindel: scale 5 does not fit the screen (1600x1200 usable); using 2\n");
}

template <typename Suite>
void fullscreen_round_trip(const XServer& server, const TestFolder& folder, const std::vector<std::string>& env) {
    Running child(host_launch({"--scale", "1", "frames.log"}, folder, env));
    const std::string id = server.find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << child.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Geometry before = geometry_of(server, id);
    ASSERT_EQ(before.w, 640);
    const auto colours = [&](const WindowPicture& p, int x, int y) {
        return std::make_pair(p.rgb[y * p.width + x], p.rgb[y * p.width + x + 40]);
    };
    WindowPicture windowed;
    ASSERT_TRUE(window_picture(server, id, windowed));
    const auto [c0, c1] = colours(windowed, 0, 0);
    ASSERT_NE(c0, c1);
    EXPECT_EQ(wrong_pixels(windowed, 0, 0, 1, c0, c1), 0);

    server.run({"xdotool", "windowfocus", "--sync", id});
    server.run({"xdotool", "key", "alt+Return"});
    Geometry full = wait_for_size(server, id, 1600, 1200);
    ASSERT_EQ(full.w, 1600) << "not fullscreen";
    ASSERT_EQ(full.h, 1200);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    WindowPicture fullscreen;
    ASSERT_TRUE(window_picture(server, id, fullscreen));
    // Scale 2 (3 would not fit 1600 across), centred.
    EXPECT_EQ(wrong_pixels(fullscreen, 160, 200, 2, c0, c1), 0) << "fullscreen picture shifted or cut";

    server.run({"xdotool", "key", "alt+Return"});
    const Geometry back = wait_for_size(server, id, 640, 400);
    ASSERT_EQ(back.w, 640);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    WindowPicture again;
    ASSERT_TRUE(window_picture(server, id, again));
    EXPECT_EQ(wrong_pixels(again, 0, 0, 1, c0, c1), 0) << "picture wrong after fullscreen";

    server.run({"xdotool", "key", "Escape"});
    EXPECT_EQ(child.wait().status, 0) << child.err();
}

// Started with --fullscreen: the whole screen, the picture centred at the
// largest whole scale.
void fullscreen_at_start(const XServer& server, const TestFolder& folder, const std::vector<std::string>& env) {
    Running child(host_launch({"--fullscreen", "frames.log"}, folder, env));
    ASSERT_FALSE(server.find_window("Quindel", 10).empty()) << child.err();
    // (The renderer may make the window anew once: the id is the final one's.)
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string id = server.find_window("Quindel", 10);
    const Geometry full = wait_for_size(server, id, 1600, 1200);
    ASSERT_EQ(full.w, 1600);
    ASSERT_EQ(full.h, 1200);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    WindowPicture picture;
    ASSERT_TRUE(window_picture(server, id, picture));
    const std::uint32_t c0 = picture.rgb[205 * 1600 + 165], c1 = picture.rgb[205 * 1600 + 165 + 80];
    ASSERT_NE(c0, c1);
    EXPECT_EQ(wrong_pixels(picture, 160, 200, 2, c0, c1), 0) << "fullscreen picture shifted or cut";
    server.run({"xdotool", "key", "Escape"});
    EXPECT_EQ(child.wait().status, 0) << child.err();
}

TEST_F(WindowManaged, FullscreenAtStartDrawsRight) {
    if (!program_available("xwd")) GTEST_SKIP() << "xwd (x11-apps) is not installed";
    fullscreen_at_start(*server_, TestFolder("wm-fullscreen-start"), env());
}

TEST_F(Window, FullscreenAtStartDrawsRightWithoutAWindowManager) {
    if (!program_available("xwd")) GTEST_SKIP() << "xwd (x11-apps) is not installed";
    fullscreen_at_start(*server_, TestFolder("bare-fullscreen-start"), env());
}

TEST_F(WindowManaged, FullscreenRoundTripDrawsRight) {
    if (!program_available("xwd")) GTEST_SKIP() << "xwd (x11-apps) is not installed";
    fullscreen_round_trip<WindowManaged>(*server_, TestFolder("wm-fullscreen"), env());
}

TEST_F(Window, FullscreenRoundTripDrawsRightWithoutAWindowManager) {
    if (!program_available("xwd")) GTEST_SKIP() << "xwd (x11-apps) is not installed";
    fullscreen_round_trip<Window>(*server_, TestFolder("bare-fullscreen"), env());
}

}  // namespace
