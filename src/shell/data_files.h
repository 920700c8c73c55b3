// The data file set beside the program: glyph font, music, patterns and
// records, all named after the base name.
#pragma once

#include <string>

struct DataFileNames {
    std::string font;     // base name + ".FNT"
    std::string music;    // base name + ".BGM"
    std::string pattern;  // base name + ".C32"
    std::string records;  // base name + ".SCR"
};

DataFileNames data_file_names(const std::string& base_name);

// Loads the files of `names` in order (the record file's name goes to the
// records). Each failure is written to the console; a glyph font or music
// failure ends the loading.
void data_files_load(const DataFileNames& names);
