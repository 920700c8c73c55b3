#include "host/desktop/user_dirs.h"

#include "machine/dos_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace host {
namespace {

// A variable's value when it is an absolute path (the rules say a relative
// one is to be ignored).
std::string absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

}  // namespace

std::string home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::string data_home() {
    const std::string set = absolute_env("XDG_DATA_HOME");
    return set.empty() ? home_dir() + "/.local/share" : set;
}

std::string config_home() {
    const std::string set = absolute_env("XDG_CONFIG_HOME");
    return set.empty() ? home_dir() + "/.config" : set;
}

std::string user_dirs_pictures(const std::string& text, const std::string& home) {
    std::istringstream in(text);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        const auto open = start + key.size();
        const auto close = line.find('"', open);
        if (close == std::string::npos) continue;
        std::string value = line.substr(open, close - open);
        if (value.rfind("$HOME/", 0) == 0) value = home + value.substr(5);
        else if (value == "$HOME") value = home;
        // The rules allow only these two forms; "$HOME" alone is the
        // desktop's way of saying the folder is not used.
        if (value.empty() || value[0] != '/' || value == home) return {};
        return value;
    }
    return {};
}

std::string pictures_dir() {
    if (const std::string set = absolute_env("XDG_PICTURES_DIR"); !set.empty()) return set;
    const std::string home = home_dir();
    // A few lines; never a FIFO or a device, and never more than this.
    constexpr std::size_t kMostRead = 64 * 1024;
    std::string text, why;
    if (machine::file_read_regular(config_home() + "/user-dirs.dirs", kMostRead, text, why) ==
        machine::FileRead::kRead) {
        if (const std::string named = user_dirs_pictures(text, home); !named.empty()) return named;
    }
    return home + "/Pictures";
}

}  // namespace host
