// SIGTERM and SIGHUP become the quit request, so the game ends the orderly
// way and writes its records.
#pragma once

namespace host {

void quit_signals_install();
bool quit_signal_received();

}  // namespace host
