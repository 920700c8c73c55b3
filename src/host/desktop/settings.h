// The player's settings file, $XDG_CONFIG_HOME/quindel/quindel.conf: lines
// of `key = value` for what a player wants kept (scale, fullscreen, volume,
// mute, skipping the opening, the mouse sensitivity). Options on the command line win over it; a
// line it cannot use is one warning, never a refusal to start.
#pragma once

#include <string>
#include <vector>

#include "host/common/options.h"

namespace host {

// What the file asks for, and the lines it could not use.
struct Settings {
    int scale = 0;  // 0: not set
    bool scale_fit = false;
    int fullscreen = -1;  // -1 not set, else 0 or 1
    int volume = -1;
    int mute = -1;
    int skip_opening = -1;
    std::string sensitivity;            // "" or the game's argument "1".."4"
    std::vector<std::string> warnings;  // "LINE: what is wrong"
};

// Reads the text of a settings file.
Settings settings_parse(const std::string& text);
// Where the settings file is.
std::string settings_path();
// Gives `options` what the settings ask for and the command line left
// open, and the sensitivity as the game's argument when it was given none.
void settings_apply(const Settings& settings, Options& options, std::vector<std::string>& game_args);
// Reads the player's settings file (a missing one is no fault) and applies
// it; each warning goes to standard error as one line naming the file.
void settings_load(Options& options, std::vector<std::string>& game_args);

}  // namespace host
