// The quit request and its grace, alike in every host: once the player, a
// script or a signal (SIGTERM, SIGHUP, SIGINT) asks, the host lets go of
// the buttons and SHIFT and types ESC whenever the program waits for no
// key, until the program ends the orderly way (writing its records) or
// overstays the grace.
#pragma once

#include <cstdint>

namespace host {

// Retraces that a program asked to end may take before it counts as hung.
constexpr std::uint64_t kQuitGrace = 36'000;

// SIGTERM, SIGHUP and SIGINT become the quit request from here on, so the
// game ends the orderly way and writes its records. A program asked to quit
// waits on no full pipe: from the signal on, its writes to pipes and FIFOs
// no longer block, and what a reader does not take is dropped. SIGXFSZ is
// ignored: a file-size limit makes a write fail (EFBIG), it does not kill;
// so is SIGPIPE: a reader gone from standard output (quindel | head) makes
// the write fail (EPIPE), and the run ends as it would, its files closed.
void quit_signals_install();
// How many quit signals came since the install (a second one ends even
// the wait for a record's save).
int quit_signals_received();
// Gives standard input, output and error back their blocking mode if a
// quit signal took it away (they are shared with whoever started us).
void quit_signals_restore();

class QuitRequest {
public:
    void ask() { asked_ = true; }
    // True from the first ask (or a quit signal) on.
    bool asked();
    // Just before each retrace, after the host gave the machine its input.
    // Throws HostExit (status 2) once the grace is over.
    void before_retrace();

private:
    bool asked_ = false;
    std::uint64_t retraces_ = 0;
};

}  // namespace host
