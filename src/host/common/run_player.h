// Plays a run's input into the machine retrace by retrace, as the headless
// host plays a script, for a host that shows the run as it plays (the
// window's --replay): the input commands, waits, wait-text and quit; a run
// holds no command that writes a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/common/script.h"

namespace host {

class RunPlayer {
public:
    explicit RunPlayer(Script script) : script_(std::move(script)) {}

    // Just before each retrace: gives the machine that retrace's input.
    // False from the run's `quit` on, or once it is over (its end, or a
    // wait-text that waited its most): the host then asks the program to
    // quit (the run's input after a `quit` still plays, as headless).
    bool before_retrace();

private:
    Script script_;
    std::size_t pc_ = 0;
    std::size_t path_at_ = 0;
    bool waiting_ = false;
    std::uint64_t retrace_ = 0;
    std::uint64_t resume_at_ = 0;
    bool over_ = false;  // nothing more to play
    bool quit_ = false;  // the run asked to quit
};

}  // namespace host
