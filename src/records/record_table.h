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

// The records of the run and how their saving stands (where the file is,
// records_place.h keeps).
struct Records {
    std::uint16_t record_table[kRecordEntries] = {};
    // Set once record_file_read has run (whether or not the file existed).
    bool record_file_was_read = false;
    // Why the record file, which is there, could not be read; it is then
    // never replaced (the records stay in memory). Empty: it could be.
    std::string unreadable;
    // A save found the lock taken and is tried again until it gets it.
    bool save_pending = false;
    // Why the last save failed, as reported (empty after a save that worked).
    std::string save_failure;
};

extern Records records;

// As a freshly loaded program finds them: no records, no file named.
void records_reset();

// Keeps the better records of `table` and `stored`: the record attempt with
// the smaller non-zero RECORD(20) (its eight entries together; a tie keeps
// `table`'s), and each best lap as the smaller non-zero of the two.
void record_table_merge(std::uint16_t table[kRecordEntries], const std::uint16_t stored[kRecordEntries]);
