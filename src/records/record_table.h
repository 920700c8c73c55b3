// The record table: the split and lap times of the record attempt and the
// best time of each lap, in frame ticks (0: no value yet; smaller is better).
#pragma once

#include <cstdint>
#include <string>

constexpr int kRecordEntries = 12;
// First entry of each group of four: the record attempt's splits at 5, 10,
// 15 and 20 crossings, its four laps, and the best of each lap.
constexpr int kRecordSplit = 0;
constexpr int kRecordLap = 4;
constexpr int kBestLap = 8;
// RECORD(20): the record itself; 0 while there is none.
constexpr int kRecordTotal = kRecordSplit + 3;

// The records of the run: the table and the file it is kept in.
struct Records {
    std::uint16_t record_table[kRecordEntries] = {};
    // The record file's path (base name + ".SCR"), set while the data files load.
    std::string record_file_name;
    // An older record file, read in place of record_file_name while that
    // one does not exist (the records of an older install); empty if none.
    std::string record_file_older;
    // Set once record_file_read has run (whether or not the file existed).
    bool record_file_was_read = false;
    // Why the last save failed, as reported (empty after a save that worked).
    std::string save_failure;
};

extern Records records;

// As a freshly loaded program finds them: no records, no file named.
void records_reset();

// Keeps the better records of `table` and `stored`: the record attempt with
// the smaller non-zero RECORD(20) (its eight entries together; a tie keeps
// `table`'s), and each best lap as the smaller non-zero of the two.
void record_table_merge(std::uint16_t table[kRecordEntries],
                        const std::uint16_t stored[kRecordEntries]);
