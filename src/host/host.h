// The few calls through which main() hands the program to a host.
#pragma once

#include <vector>

#include "host/common/options.h"

namespace host {

// Each runs the whole program and returns the process's exit status.
int run_headless(const Options& options, std::vector<char*>& program);
int run_sdl(const Options& options, std::vector<char*>& program);

}  // namespace host
