// The data file set: glyph font, music and patterns named after the base
// name in the program's data folder, and the record file where the host
// keeps the player's records.
#pragma once

#include <string>
#include <vector>

struct DataFileNames {
    std::string font;     // base name + ".FNT", in the data folder
    std::string music;    // base name + ".BGM"
    std::string pattern;  // base name + ".C32"
    std::string records;  // the record file
    std::string records_older;  // read in its place while it does not exist
    std::vector<std::string> folders_searched;  // for the data files
};

// Where the host keeps the player's records: the record file, and an older
// one read in its place while the record file does not exist yet. With no
// file set, the records are kept beside the program (base name + ".SCR").
// Set by the host before the program starts; it outlives the program's
// own state, which each start resets.
struct RecordPlace {
    std::string file;
    std::string older;
};
extern RecordPlace record_place;

DataFileNames data_file_names(const std::string& base_name);

// Loads the files of `names` in order (the record file's names go to the
// records). Each failure is written to the console, with one English line
// on standard error; a glyph font or music failure ends the loading.
void data_files_load(const DataFileNames& names);
