#include "host/common/quit.h"

#include <csignal>
#include <string>

#include "host/common/run.h"
#include "machine/input.h"

namespace host {
namespace {

volatile std::sig_atomic_t signal_received = 0;

void on_signal(int) { signal_received = 1; }

}  // namespace

void quit_signals_install() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool QuitRequest::asked() {
    if (signal_received) asked_ = true;
    return asked_;
}

void QuitRequest::before_retrace() {
    if (!asked()) return;
    // Whoever closes the game has let go of the mouse and SHIFT: a held
    // button would keep the game in its wait for the release.
    machine::mouse_buttons_set(0);
    machine::shift_set(false);
    if (++retraces_ > kQuitGrace)
        throw HostExit(2, "the program did not end within " + std::to_string(kQuitGrace) +
                              " retraces of being asked to");
    if (machine::key_input_idle()) machine::key_type(machine::kKeyEsc);
}

}  // namespace host
