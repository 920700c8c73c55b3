/*
 * Finds the running executable's path and derives from it the name its data files share. The
 * system's link is asked first and argv0 is the fallback; the ending and the folder are cut in
 * separate steps.
 */
#include "shell/base_name.h"

#include <unistd.h>

#include <vector>

std::string base_name_of(const std::string& path) {
    if (path.size() >= 4) {
        const std::string ending = path.substr(path.size() - 4);
        if (ending == ".EXE" || ending == ".exe") return path.substr(0, path.size() - 4);
    }
    return path;
}

namespace {

// The executable's own path: argv[0] may be a bare name found on PATH.
bool own_path(std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return false;
        // readlink cuts a long path without an error, so a result that fills the buffer may be
        // incomplete: 256 bytes in 256 means another try with 512.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            path.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string program_path(const char* argv0) {
    std::string path;
    if (!own_path(path)) path = argv0 ? argv0 : "quindel";
    return path;
}

std::string base_name_form(const char* argv0) { return base_name_of(program_path(argv0)); }

std::string base_name_stem(const std::string& base_name) {
    const auto slash = base_name.find_last_of('/');
    return slash == std::string::npos ? base_name : base_name.substr(slash + 1);
}
