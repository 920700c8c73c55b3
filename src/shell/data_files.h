// The data file set beside the program: glyph font, music, patterns and
// records, all named after the base name.
#pragma once

#include <string>

extern std::string font_file_name;     // base name + ".FNT"
extern std::string music_file_name;    // base name + ".BGM"
extern std::string pattern_file_name;  // base name + ".C32"

// Forms the four names and loads the files in order. Each failure is
// written to the console; a glyph font or music failure ends the loading.
void data_files_load();
