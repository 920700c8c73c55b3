#include "host/desktop/records_home.h"

#include "host/desktop/user_dirs.h"
#include "records/record_place.h"
#include "shell/base_name.h"

namespace host {

void records_home_choose(const Options& options, const char* argv0) {
    if (!options.records.empty()) {
        records_place_set(options.records);
        return;
    }
    const std::string base = base_name_form(argv0);
    const std::string home = home_dir();
    const std::string data = data_home();
    // A home folder that is not there is not made by the game; a data
    // folder named on its own may be.
    const bool in_home = data.compare(0, home.size() + 1, home + "/") == 0;
    records_place_set(data + "/quindel/" + base_name_stem(base) + ".SCR", base + ".SCR", in_home ? home : "");
}

}  // namespace host
