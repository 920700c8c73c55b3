// Starts a program for the tests and the benchmarks, in a child process with
// what the test asks for around it (arguments, folder, environment, a file
// size limit, an unprivileged user, a timeout, a signal at a chosen moment),
// and hands back one outcome: the exit status and what it printed. Standard
// output and error come back through pipes, so a file-size limit does not
// touch them and nothing is left in the folder.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct Launch {
    Launch() = default;
    explicit Launch(std::string program, std::vector<std::string> args = {}, std::filesystem::path folder = {})
        : program(std::move(program)), args(std::move(args)), folder(std::move(folder)) {}

    // What runs: the executable `program` (a path, or a name looked up on
    // PATH), or, when `entry` is set, that function in a forked copy of this
    // process, whose return value is the exit status.
    std::string program;
    std::function<int(const std::vector<std::string>& args)> entry;
    std::vector<std::string> args;         // after the program's name
    std::filesystem::path folder;          // its working folder; empty: this one's
    std::vector<std::string> environment;  // "NAME=VALUE" sets, "NAME=" unsets
    // A write past it fails with EFBIG, as on a full disk, instead of
    // killing the program.
    rlim_t file_size_limit = RLIM_INFINITY;
    // With a limit: SIGXFSZ as a program finds it by default (it kills)
    // instead of ignored, to see that the program ignores it itself.
    bool file_size_signal_kills = false;
    bool unprivileged = false;  // run as nobody when started as root
    // Run as this user, with these groups, when started as root (for
    // players sharing a folder); 0: as `unprivileged` says.
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
    // From the start; a child still running then is killed. 0: no limit.
    double timeout_seconds = 300;
    // A signal at a moment: when set, the name of a FIFO in `folder` that
    // the program's script writes a text dump to (`text NAME`); `signal` is
    // sent as soon as the dump arrives, so it lands at that moment of the
    // game, give or take a few retraces.
    std::string signal_fifo;
    int signal = 0;
};

struct Outcome {
    int status = -1;  // exit status, 128 + signal when killed, -1 when it timed out
    bool timed_out = false;
    std::string out;
    std::string err;
    std::string fifo_dump;  // what the script wrote to the FIFO
    bool signalled = false;
    long max_rss_kb = 0;
};

// A child started from a Launch. It runs on while the test drives it; a
// child still running when this goes is killed.
class Running {
public:
    explicit Running(const Launch& launch);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the signal at the FIFO's moment has been sent.
    bool signalled() const { return outcome_.signalled; }
    void signal(int signal) const;
    // False once it has ended.
    bool running();
    // What it has written so far, for a test's messages while it runs.
    const std::string& out();
    const std::string& err();
    // Waits for its end (or the timeout): the outcome.
    Outcome wait();

private:
    void pump(int timeout_ms);
    bool reap(bool block);

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1, fifo_ = -1;
    int ended_fd_ = -1;  // readable once the child has ended (a pidfd)
    int signal_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    bool has_deadline_ = false;
    bool ended_ = false;
    Outcome outcome_;
};

// Runs it to its end.
Outcome launch(const Launch& launch);

// Whether `name` is an executable on PATH.
bool program_available(const std::string& name);

}  // namespace test_support
