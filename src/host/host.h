// The few calls through which main() hands the program to a host.
#pragma once

#include <vector>

#include "host/common/options.h"

namespace host {

// Each runs the whole program and returns the process's exit status.
int run_headless(const Options& options, std::vector<char*>& program);
int run_sdl(const Options& options, std::vector<char*>& program);
// --verify: replays a run headless and checks its claims; 0 every claim
// holds, 3 one does not, 2 not a valid run, 1 the replay could not run.
int run_verify(const Options& options, const char* argv0);
// Checks the runs quindel-board sends on standard input, each in a process
// forked for it, as --verify - --json does.
int run_verify_server(const char* argv0);

}  // namespace host
