// The window host's entry, as the module quindel-window.so exports it: the
// game under the SDL host, with the player's settings file read first.
// (Kept apart from the host itself so that tests can run their own
// programs.)
#include <cstdio>

#include "host/common/record_run.h"
#include "host/common/run_file.h"
#include "host/desktop/settings.h"
#include "host/host.h"
#include "host/sdl/sdl_host.h"
#include "records/record_file.h"
#include "records/record_place.h"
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
    if (!options.replay) {
        for (auto& a : game_args) argv.push_back(a.data());
        return sdl::run(options, argv, quindel_main);
    }
    // A replay takes the game's argument, the timer clock and the records
    // from its run, and writes no records.
    RunFile run;
    std::string error;
    const std::string file = options.replay_file.empty() ? RecordRunKeeper::path_for(records_place_file())
                                                         : options.replay_file;
    if (!run_load(file, run, error)) {
        std::fprintf(stderr, "quindel: %s\n", error.c_str());
        return 2;
    }
    std::string argument = std::to_string(run.setup.sensitivity);
    argv.push_back(argument.data());
    options.timer_clock = run.setup.timer_clock;
    records_replay_begin(run.setup.records);
    const int status = sdl::run(options, argv, quindel_main, &run.script);
    records_replay_end();
    return status;
}
