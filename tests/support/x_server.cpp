#include "support/x_server.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace test_support {

bool XServer::start(int width, int height, std::string& why) {
    if (!program_available("Xvfb")) {
        why = "Xvfb is not installed";
        return false;
    }
    Launch xvfb;
    xvfb.program = "Xvfb";
    // It names the display it found free on its standard output.
    xvfb.args = {"-displayfd", "1",   "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                 "-nolisten",  "tcp", "-noreset"};
    xvfb.timeout_seconds = 0;
    server_ = std::make_unique<Running>(xvfb);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && server_->out().find('\n') == std::string::npos &&
           server_->running())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (server_->out().find('\n') == std::string::npos) {
        why = "Xvfb did not start: " + server_->err();
        stop();
        return false;
    }
    display_ = std::atoi(server_->out().c_str());
    return true;
}

bool XServer::window_manager_start(std::string& why) {
    if (!program_available("openbox")) {
        why = "openbox is not installed";
        return false;
    }
    // The first key xdotool sends moves the server's keyboard from its own
    // device to XTEST's, which every client sees as a new keymap: openbox
    // then drops its key bindings and takes them back one by one, and an
    // Alt+Tab that comes meanwhile goes to the focused window instead. One
    // key now, before openbox connects, makes that move while no one sees.
    if (program_available("xdotool")) run({"xdotool", "key", "shift"});
    Launch openbox("openbox", {"--sm-disable"});
    // Its defaults, not a user's configuration.
    openbox.environment = {display_env(), "XDG_CONFIG_HOME=/nonexistent", "XDG_CONFIG_DIRS=/etc/xdg"};
    openbox.timeout_seconds = 0;
    window_manager_ = std::make_unique<Running>(openbox);
    // Running once it has taken over the windows already there, which it
    // does after claiming the screen: a window mapped between the two is
    // never shown, and SDL waits for it forever.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && window_manager_->running()) {
        if (run({"xprop", "-root", "_NET_CLIENT_LIST"}).find("window id") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why = "openbox did not start: " + window_manager_->err();
    return false;
}

void XServer::stop() {
    if (window_manager_) {
        window_manager_->signal(SIGTERM);
        window_manager_->wait();
        window_manager_.reset();
    }
    if (!server_) return;
    server_->signal(SIGTERM);
    server_->wait();
    server_.reset();
}

std::string XServer::run(const std::vector<std::string>& command, int* status) const {
    // Reading what the server writes keeps its pipes from filling.
    if (server_) server_->err();
    if (window_manager_) window_manager_->err();
    Launch launch;
    launch.program = command.at(0);
    launch.args.assign(command.begin() + 1, command.end());
    launch.environment = {display_env()};
    const Outcome outcome = test_support::launch(launch);
    if (status) *status = outcome.status;
    return outcome.out;
}

std::string XServer::find_window(const std::string& title, double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::string out = run({"xdotool", "search", "--onlyvisible", "--name", "^" + title});
        const auto nl = out.find('\n');
        if (nl != std::string::npos && nl > 0) return out.substr(0, nl);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

}  // namespace test_support
