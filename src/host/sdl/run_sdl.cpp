// The window host's entry, as the module quindel-window.so exports it: the
// game under the SDL host, with the player's settings file read first.
// (Kept apart from the host itself so that tests can run their own
// programs.)
#include "host/desktop/settings.h"
#include "host/host.h"
#include "host/sdl/sdl_host.h"
#include "shell/entry.h"

// (Not host::run_sdl itself: the program's own, which loads this module,
// would stand in for it.)
extern "C" __attribute__((visibility("default"))) int quindel_window_run(const host::Options& given,
                                                                          std::vector<char*>& program) {
    using namespace host;
    Options options = given;
    std::vector<std::string> game_args;
    for (std::size_t i = 1; i < program.size(); ++i) game_args.emplace_back(program[i]);
    settings_load(options, game_args);
    std::vector<char*> argv;
    if (!program.empty()) argv.push_back(program[0]);
    for (auto& a : game_args) argv.push_back(a.data());
    return sdl::run(options, argv, quindel_main);
}
