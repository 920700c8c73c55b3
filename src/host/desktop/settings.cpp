#include "host/desktop/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/common/text.h"
#include "host/desktop/user_dirs.h"
#include "machine/dos_file.h"
#include "text/quote.h"

namespace host {
namespace {

// yes/no in the spellings people write in such files.
bool yes_no(const std::string& text, int& value) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (text == yes) return value = 1, true;
    for (const char* no : {"no", "false", "off", "0"})
        if (text == no) return value = 0, true;
    return false;
}

// A value or key as a warning quotes it (at most 80 characters), so a
// stray byte cannot act on the player's terminal.
std::string quoted(const std::string& text) { return "'" + message_quote(text, 80) + "'"; }

// Warnings said for one settings file; the rest are counted.
constexpr std::size_t kMostWarnings = 5;

}  // namespace

Settings settings_parse(const std::string& text) {
    Settings s;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = text_trimmed(line);
        if (line.empty()) continue;
        const auto warn = [&](const std::string& what) {
            s.warnings.push_back(std::to_string(number) + ": " + what + " (line ignored)");
        };
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            warn("not a 'key = value' line");
            continue;
        }
        const std::string key = text_trimmed(line.substr(0, eq));
        const std::string value = text_trimmed(line.substr(eq + 1));
        const auto bad = [&](const char* takes) { warn(key + " takes " + takes + ", not " + quoted(value)); };
        if (key == "scale") {
            if (value == "fit") {
                s.scale_fit = true;
                s.scale = 0;
            } else if (text_whole_number(value, 1, 16, s.scale)) {
                s.scale_fit = false;
            } else {
                bad("a whole number from 1 to 16 or 'fit'");
            }
        } else if (key == "fullscreen") {
            if (!yes_no(value, s.fullscreen)) bad("yes or no");
        } else if (key == "mute") {
            if (!yes_no(value, s.mute)) bad("yes or no");
        } else if (key == "skip_opening") {
            if (!yes_no(value, s.skip_opening)) bad("yes or no");
        } else if (key == "volume") {
            if (!text_whole_number(value, 0, 100, s.volume)) bad("a whole number from 0 to 100");
        } else if (key == "sensitivity") {
            int n = 0;
            if (text_whole_number(value, 1, 4, n)) s.sensitivity = std::to_string(n);
            else bad("1, 2, 3 or 4");
        } else {
            warn("unknown key " + quoted(key));
        }
    }
    return s;
}

std::string settings_path() { return config_home() + "/quindel/quindel.conf"; }

void settings_apply(const Settings& settings, Options& options, std::vector<std::string>& game_args) {
    if (options.scale == 0 && !options.scale_fit) {
        options.scale = settings.scale;
        options.scale_fit = settings.scale_fit;
    }
    // The flags on the command line can only switch on, so a flag given
    // there stays on whatever the file says.
    if (!options.fullscreen && settings.fullscreen == 1) options.fullscreen = true;
    if (!options.mute && settings.mute == 1) options.mute = true;
    if (!options.skip_opening && settings.skip_opening == 1) options.skip_opening = true;
    if (options.volume < 0 && settings.volume >= 0) {
        options.volume = settings.volume;
        options.volume_from_settings = true;
    }
    if (game_args.empty() && !settings.sensitivity.empty()) game_args.push_back(settings.sensitivity);
}

void settings_load(Options& options, std::vector<std::string>& game_args) {
    const std::string path = settings_path();
    const std::string shown = message_quote(path);
    // A folder opens as a file would and reads as empty: said, not passed
    // over as if there were no settings.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fprintf(stderr, "quindel: %s: is a folder, not a settings file; going on without settings\n",
                     shown.c_str());
        return;
    }
    // A settings file is a few lines; whatever stands there, only its start
    // is read, and never a FIFO or a device.
    constexpr std::size_t kMostRead = 64 * 1024;
    std::string text, why;
    bool cut = false;
    switch (machine::file_read_regular(path, kMostRead, text, why, &cut)) {
    case machine::FileRead::kMissing: return;
    case machine::FileRead::kFailed:
        std::fprintf(stderr, "quindel: %s: cannot read the settings (%s); going on without them\n", shown.c_str(),
                     why.c_str());
        return;
    case machine::FileRead::kRead: break;
    }
    if (cut) std::fprintf(stderr, "quindel: %s: longer than 64 KB; only its start is read\n", shown.c_str());
    const Settings settings = settings_parse(text);
    for (std::size_t i = 0; i < settings.warnings.size() && i < kMostWarnings; ++i)
        std::fprintf(stderr, "quindel: %s:%s\n", shown.c_str(), settings.warnings[i].c_str());
    if (settings.warnings.size() > kMostWarnings)
        std::fprintf(stderr, "quindel: %s: ... and %zu more lines ignored\n", shown.c_str(),
                     settings.warnings.size() - kMostWarnings);
    settings_apply(settings, options, game_args);
}

}  // namespace host
