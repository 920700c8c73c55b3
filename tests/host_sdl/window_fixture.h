// What the window tests share: a private X server for the whole suite
// (with or without a window manager), the child's environment, taking the
// mouse, and readers for what they leave behind.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/x_server.h"

namespace host_sdl_test {

// The picture of a window as xwd writes it (32 bits per pixel, ZPixmap).
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

bool read_xwd(const std::string& data, WindowPicture& picture);
// The window `id` as it stands on `server` now.
bool window_picture(const test_support::XServer& server, const std::string& id, WindowPicture& picture);
std::string last_line(const std::string& text);

// A private X server for a whole suite; with kManaged a real window
// manager (openbox) runs on it too.
template <bool kManaged>
class XSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new test_support::XServer;
        if (!server_->start(1600, 1200, why_) || (kManaged && !server_->window_manager_start(why_))) {
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << why_;
        if (!test_support::program_available("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    }
    std::vector<std::string> env() const {
        return {server_->display_env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="};
    }
    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

public:
    // A click in the window hands it the mouse (the game does not see that
    // click); true once its title says it has it. A window just mapped may
    // not take input yet: it clicks again only while the title still says
    // the mouse is free.
    static bool take_mouse() {
        for (int tries = 0; tries < 5; ++tries) {
            server_->run({"xdotool", "click", "1"});
            if (!server_->find_window(kTitleHeld, 1).empty()) return true;
        }
        return false;
    }

    static constexpr const char* kTitleHeld = "Quindel - the game has the mouse";
    static constexpr const char* kTitleFree = "Quindel - click in the window";

    inline static test_support::XServer* server_ = nullptr;
    inline static std::string why_;
};

// On a bare X server, as a kiosk or a test machine has it.
using Window = XSuite<false>;
// Under openbox, as on a desktop.
using WindowManaged = XSuite<true>;

}  // namespace host_sdl_test
