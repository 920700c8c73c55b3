/*
 * Sets up child processes that run a host from a function instead of a program file: host_launch
 * fills in the launch, and host_main, its entry, parses the arguments and starts the headless or
 * the SDL host.
 */
#include "run_hosts.h"

#include <cstdio>

#include "host/host.h"
#include "host/sdl/sdl_host.h"

int quindel_main(int argc, char** argv);

namespace host_sdl_test {
namespace {

// The child's main: the host's options, then the host with the demo.
int host_main(const std::vector<std::string>& args) {
    std::vector<std::string> all{"quindel"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change or go away while argv
    // is in use.
    for (auto& a : all) argv.push_back(a.data());
    host::Options options;
    std::vector<char*> program;
    std::string error;
    if (!host::options_parse(static_cast<int>(argv.size()), argv.data(), options, program, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // Refused options end the child with status 126, before either host starts.
        return 126;
    }
    return options.headless ? host::run_headless(options, program) : host::sdl::run(options, program, quindel_main);
}

}  // namespace

test_support::Launch host_launch(const std::vector<std::string>& args, const test_support::TestFolder& folder,
                                 const std::vector<std::string>& env) {
    test_support::Launch launch;
    launch.entry = host_main;
    launch.args = args;
    launch.folder = folder.path();
    launch.environment = folder.home_environment();
    launch.environment.insert(launch.environment.end(), env.begin(), env.end());
    launch.timeout_seconds = 60;
    return launch;
}

}  // namespace host_sdl_test
