// A stand-in for the game's `--verify-server` (and `--verify - --json`),
// for the board's tests of its own handling (limits, refusals, storage)
// apart from the game: it "replays" a small text of its own and reports in
// the game's report form, each run in a checker forked for it.
//   claim N      the run's claimed record in ticks (0: none)
//   wait N       one lap of N ticks; four make a complete attempt
//   sleep MS     take that long
//   invalid | hang | spin | hog | chatter | crash   misbehave that way
//   taint        leave a mark in the process: a later run that finds it
//                reports the run invalid (checks must not share a process)
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "verify_server/serve.h"

namespace {

bool g_tainted = false;

int check() {
    if (g_tainted) {
        std::cout << R"({"schema": 1, "valid": false, "error": "an earlier run's mark"})"
                  << "\n";
        return 2;
    }
    std::stringstream input;
    input << std::cin.rdbuf();
    long claim = 0;
    std::vector<long> laps;
    std::string word;
    while (input >> word) {
        if (word == "claim") input >> claim;
        else if (word == "taint") g_tainted = true;
        else if (word == "wait") laps.push_back(0), input >> laps.back();
        else if (word == "invalid") {
            std::cout << R"({"schema": 1, "valid": false, "error": "line 1: not a run file"})"
                      << "\n";
            std::cerr << "not a run file\n";
            return 2;
        } else if (word == "hang")
            for (;;) pause();
        else if (word == "spin") {
            static volatile unsigned long sink = 0;
            for (;;) sink = sink + 1;
        } else if (word == "hog") {
            // Each block is written and escapes to the compiler, so no
            // compiler may leave the allocations out (clang would).
            for (;;) {
                char* block = new char[1 << 20];
                std::memset(block, 1, 1 << 20);
                asm volatile("" : : "r"(block) : "memory");
            }
        } else if (word == "chatter")
            for (;;) std::cout << "chatter chatter chatter chatter\n";
        else if (word == "crash") std::raise(SIGSEGV);
        else if (word == "sleep") {
            long ms = 0;
            input >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    }
    laps.resize(4, 0);
    bool complete = laps[0] && laps[1] && laps[2] && laps[3];
    long ticks = complete ? laps[0] + laps[1] + laps[2] + laps[3] : 0;
    bool matches = claim == ticks;
    char record[256] = "null";
    if (complete)
        std::snprintf(
            record, sizeof record,
            R"({"ticks": %ld, "shown": "", "laps": [%ld, %ld, %ld, %ld], "claimed": %ld, "claim_matches": %s})",
            ticks, laps[0], laps[1], laps[2], laps[3], claim, matches ? "true" : "false");
    std::printf(
        R"({"schema": 1, "valid": true, "error": null, "run": {"format": 1, "program": "stand-in", )"
        R"("argument": "", "timer_clock": "2.4576"}, "attempts": [{"outcome": "%s", "splits": [0, 0, 0, %ld], )"
        R"("laps": [%ld, %ld, %ld, %ld], "claim_matches": %s}], "record": %s, "best_laps": [%ld, %ld, %ld, %ld], )"
        R"("claims_match": %s, "retraces": 1})"
        "\n",
        complete ? "complete" : "abandoned", ticks, laps[0], laps[1], laps[2], laps[3], matches ? "true" : "false",
        record, laps[0], laps[1], laps[2], laps[3], matches ? "true" : "false");
    return matches ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--verify-server") return verify_server::serve(0, check);
    if (argc == 4 && std::string(argv[1]) == "--verify" && std::string(argv[2]) == "-" &&
        std::string(argv[3]) == "--json")
        return check();
    return 2;
}
