/*
 * Runs a private Xvfb as a child process and runs commands against it. Starting the server yields
 * a display number, which each later command gets as DISPLAY in its own process, so the caller's
 * environment stays unchanged. The window search polls through that same command runner, so the
 * server must have started first. Stopping ends the child and reaps it.
 */
#include "x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace host_sdl_test {

bool program_available(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const auto end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty PATH entry is skipped, not taken as the current directory.
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

bool XServer::start(int width, int height, std::string& why) {
    if (!program_available("Xvfb")) {
        why = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe";
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::freopen("/dev/null", "w", stderr);
        // With -displayfd Xvfb picks a free display itself and writes its number and a newline to
        // the pipe once it is ready.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, an Xvfb that exits early gives end of file at once
    // instead of using up the ten seconds.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 100) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        why = "Xvfb did not start";
        stop();
        return false;
    }
    display_ = std::atoi(number.c_str());
    return true;
}

void XServer::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // Makes a second stop do nothing, rather than signal a process id that may have been reused.
    pid_ = -1;
}

std::string XServer::run(const std::vector<std::string>& command, int* status) const {
    int fds[2];
    if (pipe(fds) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        std::freopen("/dev/null", "w", stderr);
        setenv("DISPLAY", (":" + std::to_string(display_)).c_str(), 1);
        std::vector<char*> argv;
        for (const auto& c : command) argv.push_back(const_cast<char*>(c.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only if exec failed; _exit skips the parent's exit handlers and buffered output
        // copied by fork.
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int st = 0;
    // Waits only after reading to end of file, since a child with more output than the pipe holds
    // would block forever.
    waitpid(pid, &st, 0);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

std::string XServer::find_window(const std::string& title, double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::string out = run({"xdotool", "search", "--onlyvisible", "--name", "^" + title});
        const auto nl = out.find('\n');
        // One id comes per line and the first wins: "41\n57\n" gives "41".
        if (nl != std::string::npos && nl > 0) return out.substr(0, nl);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

}  // namespace host_sdl_test
