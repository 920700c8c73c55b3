// Where the data files are looked for: beside the program (a build tree, or
// an older install), else in the installed data folder, found from the
// program's own folder so that a moved install tree still finds it.
#pragma once

#include <string>
#include <vector>

// The folders, in the order they are searched, for a program whose base
// name is `base` (its path without ".EXE"/".exe"); "" is the current
// folder, for a bare name.
std::vector<std::string> data_folders_of(const std::string& base);
// The first folder of `folders` that holds any of `names`, so the set is
// read from one place; the first folder when none does (the loading then
// reports the files missing there).
std::string data_folder_choose(const std::vector<std::string>& folders, const std::vector<std::string>& names);
