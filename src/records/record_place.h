// Where the player's records live: set once by the host before the program
// starts (it outlives the program's own state, which each start resets),
// and read by the record file's reader and its save. Without a place the
// records are kept in memory only.
#pragma once

#include <string>

// `file`: the record file; `older`: read in its place while it does not
// exist (empty: none); `kept`: a folder the save never creates (the home
// folder the data folder lies in; empty: none).
void records_place_set(const std::string& file, const std::string& older = {}, const std::string& kept = {});
const std::string& records_place_file();
const std::string& records_place_older();
const std::string& records_place_kept();

// `saved` is called after each save that wrote the record file (the
// browser copies it to its storage then); null: nobody is told.
void records_place_on_save(void (*saved)());
void records_place_saved();
