#include "shell/data_folder.h"

#include <sys/stat.h>

// The installed data folder, relative to the installed program's folder
// (set by the build from its install folders).
#ifndef QUINDEL_DATA_FROM_PROGRAM
#define QUINDEL_DATA_FROM_PROGRAM "../share/quindel"
#endif

std::vector<std::string> data_folders_of(const std::string& base) {
    const auto slash = base.find_last_of('/');
    // A bare name (the system could not tell the program's path): the
    // current folder, named as the bare name names it.
    if (slash == std::string::npos) return {"", QUINDEL_DATA_FROM_PROGRAM};
    const std::string own = slash == 0 ? "/" : base.substr(0, slash);
    const std::string separator = own == "/" ? "" : "/";
    return {own, own + separator + QUINDEL_DATA_FROM_PROGRAM};
}

std::string data_folder_choose(const std::vector<std::string>& folders, const std::vector<std::string>& names) {
    for (const auto& folder : folders)
        for (const auto& name : names) {
            struct stat st {};
            const std::string path = folder.empty() ? name : folder == "/" ? "/" + name : folder + "/" + name;
            if (stat(path.c_str(), &st) == 0) return folder;
        }
    return folders.front();
}
