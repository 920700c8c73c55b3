// What the window tests share: a private X server for the whole suite,
// the child's environment, and readers for what they leave behind.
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
std::string last_line(const std::string& text);

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    std::vector<std::string> env() const {
        return {server_->display_env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="};
    }
    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    inline static test_support::XServer* server_ = nullptr;
    inline static std::string why_;
};

}  // namespace host_sdl_test
