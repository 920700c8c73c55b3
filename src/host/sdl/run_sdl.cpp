// The window host's entry from main(): the game under the SDL host. (Kept
// apart from the host itself so that tests can run their own programs.)
#include "host/host.h"
#include "host/sdl/sdl_host.h"
#include "shell/entry.h"

int host::run_sdl(const Options& options, std::vector<char*>& program) {
    return sdl::run(options, program, quindel_main);
}
