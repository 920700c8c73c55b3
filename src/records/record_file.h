// The record file: twelve text lines, one per record table entry, read at
// start-up and saved whenever the records change and at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/record_table.h"

// More than a record file can sensibly hold; the rest of a longer file is
// not read.
constexpr std::size_t kRecordFileMaxBytes = 8192;

// Fills the record table from the record file, by position; a missing or
// damaged file leaves the entries it cannot supply as they were.
void record_file_read();
// Saves the record table when RECORD(20) is not 0 (record_file_save). A
// failure keeps the records in memory for the next save and says so in one
// line on standard error, not again while the same fault stays.
void record_file_write();
// For the shutdown: when the loading ended before the record file was read,
// reads it now and keeps the better records of the file and of this run, so
// an early loading failure never costs the stored records.
void record_file_keep_stored();

// Reads the twelve values of the text into `table` by position.
void record_text_parse(std::string_view text, std::uint16_t table[kRecordEntries]);
// Reads the twelve values of `path` into `table` by position. False (table
// untouched) when there is no regular file to read there, or the name is a
// link another user owns; it never waits on a FIFO or a device and reads at
// most kRecordFileMaxBytes.
bool record_file_parse(const std::string& path, std::uint16_t table[kRecordEntries]);
// Saves `table` to `path`, merged under a lock (a lock file beside the
// record file) with what is stored there: the better record attempt and
// each better best lap survive whoever saves last. The file is replaced
// whole and atomically, keeping its owner, group and mode; a link is
// followed only while the user owns it, and only a regular file is ever
// replaced, and not at all when it already holds exactly that text.
// Temporary files that a killed save left are removed. False with `why`
// when nothing was saved; the stored file is then unchanged.
bool record_file_save(const std::string& path, const std::uint16_t table[kRecordEntries],
                      std::string& why);
// The file's text for `table`: twelve 31-character lines, each ended by CR LF.
std::string record_file_text(const std::uint16_t table[kRecordEntries]);
