// Runs the game's own verification on one run in a child process of its
// own: the run on its standard input, under limits of CPU time, memory and
// wall-clock time (killed when it passes them), with nothing inherited but
// its three pipes, so a hostile run can neither crash, hang nor slow the
// board past them. At most `parallel` children run at once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace board {

struct VerifyLimits {
    double cpu_seconds = 10;
    double wall_seconds = 20;
    std::size_t memory_bytes = std::size_t{1} << 30;
    std::size_t output_bytes = std::size_t{1} << 20;  // more is a failure
};

struct ChildResult {
    bool started = false;    // false: the program could not be run
    bool timed_out = false;  // killed at the wall-clock limit
    int status = -1;         // exit status, or 128 + signal
    std::string out, err;
    bool out_overflow = false;
    double cpu_seconds = 0;  // user + system of the child
};

class Verifier {
public:
    // `command`: the program and its arguments (the game, "--verify", "-",
    // "--json").
    Verifier(std::vector<std::string> command, VerifyLimits limits, int parallel);

    ChildResult verify(const std::string& run);
    // Waits until no verification is under way (for a clean exit).
    void drain();

private:
    ChildResult run_child(const std::string& input);

    std::vector<std::string> command_;
    VerifyLimits limits_;
    int parallel_;
    int running_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace board
