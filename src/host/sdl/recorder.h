// --record-input: the game's input as a headless script. Each retrace's
// input is written at that retrace, so `quindel --headless --script FILE`
// feeds the machine the same input at the same retraces and the run comes
// out the same. No SDL here.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace host::sdl {

// What the host gives the machine just before one retrace.
struct RetraceInput {
    int dx = 0;  // mouse counts
    int dy = 0;
    std::uint8_t buttons = 0;  // the state from this retrace on
    bool shift = false;
    std::vector<std::uint16_t> keys;  // typed, in order
    bool quit = false;                // the quit request begins here
    // Screenshots (F12) taken just before this retrace: the replay takes
    // them at the same moment, as NAME_replay.png.
    std::vector<std::string> screenshots;
};

class InputRecorder {
public:
    explicit InputRecorder(std::ostream& out) : out_(out) {}

    // Comment lines at the top: how the game was started, how to replay.
    void header(const std::vector<std::string>& program_args, bool slow_timer_clock);
    // The input given before retrace `number` (1 for the first of the run).
    void retrace(std::uint64_t number, const RetraceInput& input);
    // The run ended after retrace `last`: the script waits past it, so a
    // replay never runs out of script (and starts asking to quit) early.
    void finish(std::uint64_t last);

private:
    void wait_for(std::uint64_t number);
    void wait_lines(std::uint64_t retraces);

    std::ostream& out_;
    std::uint64_t at_ = 1;  // the retrace the script stands before
    std::uint8_t buttons_ = 0;
    bool shift_ = false;
    bool quit_ = false;
};

}  // namespace host::sdl
