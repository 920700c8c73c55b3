// The record file: twelve text lines, one per record table entry, read at
// start-up and saved whenever the records change and at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "records/record_table.h"

// More than a record file can sensibly hold; the rest of a longer file is
// not read.
constexpr std::size_t kRecordFileMaxBytes = 8192;

// Fills the record table from the record file (records_place.h), by
// position; a missing or damaged file leaves the entries it cannot supply
// as they were. A file that is there but cannot be read is said in one line
// and never replaced.
void record_file_read();
// Saves the record table when RECORD(20) is not 0. A save that finds the
// lock taken does not wait: record_file_retry tries again. A failure keeps
// the records in memory for the next save and says so in one line on
// standard error, not again while the same fault stays.
void record_file_write();
// A save waiting for the lock tries again, not waiting; called by the host
// after every retrace, so the game keeps its frames and sound meanwhile.
void record_file_retry();
// At the end of the program: a save still waiting for the lock waits up to
// kRecordLockPatience (saying so after kRecordLockNotice) or until `stop`
// says to stop. False when the run's record is not saved in the end, said in
// one line naming the file and the record's RECORD(20) time.
constexpr double kRecordLockPatience = 30.0;  // seconds
constexpr double kRecordLockNotice = 2.0;
bool record_file_settle(const std::function<bool()>& stop);
// Before the records are compared or shown again: takes into the table
// what another copy of the game stored in the record file meanwhile, the
// better of each as a save keeps them (record_table_merge). True when the
// table changed; a file that cannot be read changes nothing, and says
// nothing (the save says it). Not while a run is replayed, nor before the
// file was read, nor where the host says not to (records_place_take_others).
bool record_file_refresh();
// For the shutdown: when the loading ended before the record file was read,
// reads it now and keeps the better records of the file and of this run, so
// an early loading failure never costs the stored records.
void record_file_keep_stored();

// For replaying a run: from here until records_replay_end, every start of
// the program takes `table` as its records, and no record file is read or
// written.
void records_replay_begin(const std::uint16_t table[kRecordEntries]);
void records_replay_end();
bool records_replaying();

// Reads the twelve values of the text into `table` by position.
void record_text_parse(std::string_view text, std::uint16_t table[kRecordEntries]);
// Reads the twelve values of `path` into `table` by position. False (table
// untouched) when there is no regular file to read there, or the name is a
// link another user owns; it never waits on a FIFO or a device and reads at
// most kRecordFileMaxBytes.
bool record_file_parse(const std::string& path, std::uint16_t table[kRecordEntries]);
// Saves `table` to `path` by the safe save (safe_save.h), merged with what
// is stored there: the better record attempt and each better best lap
// survive whoever saves last. Not written at all when the file already
// holds exactly that text. A lock another copy holds is waited for, up to
// kRecordLockPatience. False with `why` when nothing was saved; the stored
// file is then unchanged.
bool record_file_save(const std::string& path, const std::uint16_t table[kRecordEntries], std::string& why);
// The file's text for `table`: twelve 31-character lines, each ended by CR LF.
std::string record_file_text(const std::uint16_t table[kRecordEntries]);
