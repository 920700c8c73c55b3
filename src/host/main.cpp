// quindel: the host options are taken out here; the rest goes to the game.
#include <cstdio>

#include "host/common/quit.h"
#include "host/desktop/records_home.h"
#include "host/host.h"
#include "shell/entry.h"

#ifndef QUINDEL_WITH_SDL
int host::run_sdl(const Options&, std::vector<char*>&) {
    std::fputs("quindel: this build has no window; use --headless\n", stderr);
    return 1;
}
#endif

int main(int argc, char** argv) {
    // Before the first file is read (the settings, the script): a quit
    // signal from here on ends the run the orderly way.
    host::quit_signals_install();
    host::Options options;
    std::vector<char*> program;
    std::string error;
    if (!host::options_parse(argc, argv, options, program, error)) {
        std::fprintf(stderr, "quindel: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host::options_help(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(host::version_text().c_str(), stdout);
        return 0;
    }
    // A check of a run never looks for the player's records.
    if (options.verify_server) return host::run_verify_server(argc > 0 ? argv[0] : nullptr);
    if (!options.verify.empty()) return host::run_verify(options, argc > 0 ? argv[0] : nullptr);
    host::records_home_choose(options, argc > 0 ? argv[0] : nullptr);
    if (options.headless) return host::run_headless(options, program);
    return host::run_sdl(options, program);
}
