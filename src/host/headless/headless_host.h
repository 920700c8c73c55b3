// Private to the headless host: a run of the program with a script already
// read, and a watch on its attempts (for checking a run).
#pragma once

#include <vector>

#include "host/common/attempt_watch.h"
#include "host/common/script.h"
#include "host/host.h"

namespace host {

int run_headless_script(const Options& options, std::vector<char*>& program, const Script& script,
                        AttemptWatch& watch);

}  // namespace host
