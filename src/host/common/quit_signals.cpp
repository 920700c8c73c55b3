/*
 * Turns SIGTERM and SIGHUP into a flag that the program polls, the handler doing no more than one
 * async-signal-safe store.
 */
#include "host/common/quit_signals.h"

#include <csignal>

namespace host {
namespace {

volatile std::sig_atomic_t received = 0;

void on_signal(int) { received = 1; }

}  // namespace

void quit_signals_install() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool quit_signal_received() { return received != 0; }

}  // namespace host
