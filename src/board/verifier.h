// Runs the game's own verification of runs, each in a child process of its
// own: the game is started once as a verify server (`--verify-server`, on a
// socket), and it forks a checker for every run, which reads the run on its
// standard input and answers as `--verify - --json` does, under limits of
// CPU time, memory and wall-clock time (killed when it passes them), so a
// hostile run can neither crash, hang nor slow the board past them. At most
// `parallel` checks run at once; a server that ends is started again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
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
    // `command`: the game and its arguments ("--verify-server").
    Verifier(std::vector<std::string> command, VerifyLimits limits, int parallel);
    ~Verifier();

    ChildResult verify(const std::string& run);
    // Waits until no verification is under way (for a clean exit).
    void drain();

private:
    struct Server;
    std::shared_ptr<Server> server();
    // `lost`: the server ended before the check did.
    ChildResult check(Server& server, const std::string& input, bool& lost);

    std::vector<std::string> command_;
    VerifyLimits limits_;
    int parallel_;
    int running_ = 0;
    std::uint64_t next_id_ = 0;
    std::shared_ptr<Server> server_;
    std::mutex mutex_;
    std::condition_variable slot_free_, idle_;
};

}  // namespace board
