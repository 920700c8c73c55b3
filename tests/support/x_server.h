// A private X server (Xvfb) for the window tests and the window host's
// benchmark, and xdotool to drive it with real X input events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/launch.h"

namespace test_support {

class XServer {
public:
    // Starts Xvfb on a free display; false (with `why`) when it cannot.
    bool start(int width, int height, std::string& why);
    // Starts a real window manager (openbox) on it; false (with `why`)
    // when it cannot.
    bool window_manager_start(std::string& why);
    void stop();
    ~XServer() { stop(); }
    // The server's process (for a benchmark that counts its CPU time); -1
    // while none runs.
    pid_t pid() const { return server_ ? server_->pid() : -1; }
    // "DISPLAY=:N"
    std::string display_env() const { return "DISPLAY=:" + std::to_string(display_); }

    // Runs a command against this server; its standard output, and the
    // exit status in `status`.
    std::string run(const std::vector<std::string>& command, int* status = nullptr) const;
    // The id of the window whose title begins with `title`, waiting for it
    // up to `seconds`; empty when none appears.
    std::string find_window(const std::string& title, double seconds) const;

private:
    std::unique_ptr<Running> server_;
    std::unique_ptr<Running> window_manager_;
    int display_ = -1;
};

}  // namespace test_support
