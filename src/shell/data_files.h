// The data file set: glyph font, music and patterns named after the base
// name in the program's data folder (where the records are kept, the host
// tells records_place.h).
#pragma once

#include <string>
#include <vector>

struct DataFileNames {
    std::string font;                           // base name + ".FNT", in the data folder
    std::string music;                          // base name + ".BGM"
    std::string pattern;                        // base name + ".C32"
    std::vector<std::string> folders_searched;  // for the data files
};

DataFileNames data_file_names(const std::string& base_name);

// Loads the files of `names` in order, then reads the record file. Each failure is written to the console, with one
// English line on standard error; a glyph font or music failure ends the loading.
void data_files_load(const DataFileNames& names);
