// Where the player's records are kept, for the window and the headless host
// alike: the file --records names, else <base>.SCR in the player's data
// folder, $XDG_DATA_HOME/quindel/. A record file beside the program (where
// older installs kept it) is read while the data folder has none yet.
#pragma once

#include "host/common/options.h"

namespace host {

// Tells the records where their file is (records_place_set); `argv0` for
// a system that cannot tell the program's own path.
void records_home_choose(const Options& options, const char* argv0);

}  // namespace host
