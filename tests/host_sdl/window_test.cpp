// The SDL host in a real window under a private X server, driven with real
// X input events.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "run_hosts.h"
#include "support/run_program.h"
#include "x_server.h"

namespace {

using namespace host_sdl_test;
using test_support::fresh_folder;
using test_support::read_file;

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new XServer;
        if (!server_->start(1600, 1200, why_)) {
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
        if (!program_available("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    }
    std::vector<std::string> env() const { return {server_->display_env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="}; }
    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    static std::string last_line(const std::string& text) {
        const auto end = text.find_last_not_of('\n');
        if (end == std::string::npos) return "";
        const auto start = text.find_last_of('\n', end);
        return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
    }

    static XServer* server_;
    static std::string why_;
};

XServer* Window::server_ = nullptr;
std::string Window::why_;

TEST_F(Window, MouseMotionIsOneCountPerScreenPixelAndEscEnds) {
    const auto folder = fresh_folder("sdl-mouse");
    Child child = start_host({"--scale", "2", "frames.log"}, folder, env());
    const std::string id = server_->find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << read_file(folder / "stderr.txt");
    pause(300);
    server_->run({"xdotool", "mousemove_relative", "--", "20", "0"});
    pause(100);
    server_->run({"xdotool", "mousemove_relative", "--", "0", "-9"});
    pause(200);
    server_->run({"xdotool", "key", "Escape"});
    EXPECT_EQ(wait_host(child, 10), 0) << read_file(folder / "stderr.txt");
    // 20 window pixels at scale 2 are 10 counts; -9 are -4 and a half
    // carried. The demo's ratio gives one pixel per count.
    const std::string last = last_line(read_file(folder / "frames.log"));
    EXPECT_EQ(last.substr(last.find(' ') + 1), "330 196 0 0 27");
}

}  // namespace
