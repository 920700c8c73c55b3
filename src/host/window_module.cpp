// The window host is a module loaded only when a window is wanted, so that
// a headless run does not load SDL and the X libraries it never uses. It is
// found from the program's own path: beside it in the build folder, in its
// module folder when installed.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/host.h"

namespace {

constexpr const char* kModule = "quindel-window.so";
constexpr const char* kEntry = "quindel_window_run";

std::string program_folder() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    path.resize(std::size_t(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int host::run_sdl(const Options& options, std::vector<char*>& program) {
    using Run = int (*)(const Options&, std::vector<char*>&);
    const std::string folder = program_folder();
    std::string path = folder + "/" + kModule;
#ifdef QUINDEL_MODULE_FROM_PROGRAM
    if (access(path.c_str(), F_OK) != 0) path = folder + "/" QUINDEL_MODULE_FROM_PROGRAM "/" + kModule;
#endif
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    Run run = module ? reinterpret_cast<Run>(dlsym(module, kEntry)) : nullptr;
    if (!run) {
        std::fprintf(stderr, "quindel: cannot open a window: %s (use --headless to run without one)\n", dlerror());
        return 1;
    }
    // Never unloaded: SDL may leave handlers behind until the process ends.
    return run(options, program);
}
