// The player's own folders, by the XDG base directory rules: where the
// records, the settings and the screenshots go.
#pragma once

#include <string>

namespace host {

// $HOME, or the password database's home folder when HOME is not set.
std::string home_dir();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string data_home();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string config_home();
// $XDG_PICTURES_DIR, else the pictures folder of the player's
// user-dirs.dirs, else ~/Pictures.
std::string pictures_dir();
// The pictures folder named by the text of a user-dirs.dirs file ("$HOME/"
// expanded); empty when it names none.
std::string user_dirs_pictures(const std::string& text, const std::string& home);


}  // namespace host
