// Runs the demo program under the SDL host or the headless host in a child
// process, with the environment the test gives it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace host_sdl_test {

struct Child {
    pid_t pid = -1;
    std::filesystem::path folder;
};

// Starts a child in `folder` (stdout/stderr to files there) that runs the
// demo under the host the arguments choose ("--headless" among them or
// not), with `env` set ("NAME=value"; "NAME=" unsets).
Child start_host(const std::vector<std::string>& args, const std::filesystem::path& folder,
                 const std::vector<std::string>& env);
// Starts the executable `program` in `folder` the same way.
Child start_binary(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder, const std::vector<std::string>& env);
// Waits for it; the exit status (128 + signal when killed), -1 on timeout
// (the child is then killed).
int wait_host(Child& child, double timeout_seconds);

}  // namespace host_sdl_test
