// The record file: twelve text lines, one per record table entry, read at
// start-up and written back at shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "records/record_table.h"

// Fills the record table from the record file, by position; a missing or
// damaged file leaves the entries it cannot supply as they were.
void record_file_read();
// Writes the record table to the record file when RECORD(20) is not 0. The
// old file is replaced only by a complete new one; a failure leaves it as it
// was and says so in one line on standard error.
void record_file_write();
// For the shutdown: when the loading ended before the record file was read,
// reads it now and keeps the better records of the file and of this run, so
// an early loading failure never costs the stored records.
void record_file_keep_stored();

// Reads the twelve values of `path` into `table` by position. False (table
// untouched) when the file cannot be opened.
bool record_file_parse(const std::string& path, std::uint16_t table[kRecordEntries]);
// The file's text for `table`: twelve 31-character lines, each ended by CR LF.
std::string record_file_text(const std::uint16_t table[kRecordEntries]);
