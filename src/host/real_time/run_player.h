// Plays a run's input into the machine retrace by retrace, as the headless
// host plays a script, for a host that shows the run as it plays (the
// window's --replay): the input commands, waits, wait-text and quit; a run
// holds no command that writes a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/common/pending_input.h"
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
    // The host's quit request let go of the buttons: the run's later press
    // or release starts from none held, as in the headless host.
    void buttons_let_go() { input_.buttons_release(); }

private:
    // Gives the machine what this retrace's lines gave (the one way input
    // reaches it); the value before_retrace returns.
    bool delivered();

    Script script_;
    PendingInput input_{PendingInput::Mode::kLevels};
    std::size_t pc_ = 0;
    std::size_t path_at_ = 0;
    bool waiting_ = false;
    std::uint64_t retrace_ = 0;
    std::uint64_t resume_at_ = 0;
    bool over_ = false;  // nothing more to play
    bool quit_ = false;  // the run asked to quit
};

}  // namespace host
