// Launches of the demo program under the SDL host or the headless host, in
// a child process, with the environment the test gives it.
#pragma once

#include <string>
#include <vector>

#include "support/folders.h"
#include "support/launch.h"

namespace host_sdl_test {

// The demo in `folder` under the host the arguments choose ("--headless"
// among them or not), with the folder's home environment and `env` set
// ("NAME=value"; "NAME=" unsets).
test_support::Launch host_launch(const std::vector<std::string>& args, const test_support::TestFolder& folder,
                                 const std::vector<std::string>& env);

}  // namespace host_sdl_test
