/*
 * Settles record_place from --records or, without it, from the program's base name under the data
 * folder.
 */
#include "host/desktop/record_place.h"

#include "host/desktop/user_dirs.h"
#include "shell/base_name.h"
#include "shell/data_files.h"

namespace host {

void record_place_choose(const Options& options, const char* argv0) {
    if (!options.records.empty()) {
        record_place = {options.records, {}};
        return;
    }
    const std::string base = base_name_form(argv0);
    const std::string file = data_home() + "/quindel/" + base_name_stem(base) + ".SCR";
    const std::string older = base + ".SCR";
    // When both paths coincide the second stays empty, so one file is not named twice.
    record_place = {file, older == file ? std::string() : older};
}

}  // namespace host
