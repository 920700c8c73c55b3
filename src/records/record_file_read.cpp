// Reading the record file. Each entry is read as three words: the label,
// a number of at most five characters and the time word. Only the number is
// kept, by the line's position; labels and time words are not checked.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "records/record_file.h"
#include "records/record_place.h"
#include "records/record_target.h"
#include "text/quote.h"

namespace {

// Ctrl-Z ends a file written by DOS text mode, as the physical end does.
constexpr int kDosEndOfFile = 0x1A;
constexpr int kNumberWidth = 5;
constexpr int kEnd = -1;

class WordReader {
public:
    explicit WordReader(std::string_view text) : text_(text) {}

    // Skips one word. Words of any length are consumed without being stored.
    bool word_skip() {
        int c = space_skip();
        if (c == kEnd) return false;
        while (c != kEnd && !is_space(c)) c = get();
        unget(c);
        return true;
    }

    // A decimal number of at most five characters, a sign counting as one.
    // On failure the character that is no digit stays for the next read.
    bool number_read(std::uint16_t& value) {
        int c = space_skip();
        if (c == kEnd) return false;
        int used = 0;
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            ++used;
            c = get();
        }
        long number = 0;
        int digits = 0;
        while (used < kNumberWidth && c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            ++digits;
            ++used;
            c = get();
        }
        unget(c);
        if (digits == 0) return false;
        // A 16-bit entry keeps the number modulo 65536, as the original's did.
        value = static_cast<std::uint16_t>(negative ? -number : number);
        return true;
    }

private:
    static bool is_space(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    int get() {
        if (pos_ >= text_.size()) return kEnd;
        const int c = static_cast<unsigned char>(text_[pos_]);
        if (c == kDosEndOfFile) {
            pos_ = text_.size();
            return kEnd;
        }
        ++pos_;
        return c;
    }

    void unget(int c) {
        if (c != kEnd) --pos_;
    }

    int space_skip() {
        int c = get();
        while (c != kEnd && is_space(c)) c = get();
        return c;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

void record_text_parse(std::string_view text, std::uint16_t table[kRecordEntries]) {
    WordReader reader(text);
    for (int entry = 0; entry < kRecordEntries; ++entry) {
        // A failed read leaves its entry and goes on from where it stopped.
        if (!reader.word_skip()) continue;
        if (!reader.number_read(table[entry])) continue;
        reader.word_skip();
    }
}

bool record_file_parse(const std::string& path, std::uint16_t table[kRecordEntries]) {
    std::string text, why;
    if (record_io::record_path_read(path, kRecordFileMaxBytes, text, why) != record_io::ReadResult::kRead)
        return false;
    record_text_parse(text, table);
    return true;
}

namespace {

// The file the records are read from: the record file, or while it does
// not exist the older one (the records of an older install).
const std::string& record_file_source() {
    struct stat st {};
    const std::string& file = records_place_file();
    if (records_place_older().empty() || lstat(file.c_str(), &st) == 0 || errno != ENOENT) return file;
    return records_place_older();
}

// Reads the stored records into `table`; a file that is there but cannot
// be read is noted (and said once), so that no save replaces it.
bool stored_read(std::uint16_t table[kRecordEntries]) {
    if (records_place_file().empty()) return false;
    const std::string& source = record_file_source();
    std::string text, why;
    switch (record_io::record_path_read(source, kRecordFileMaxBytes, text, why)) {
    case record_io::ReadResult::kRead: record_text_parse(text, table); return true;
    case record_io::ReadResult::kNothing: return false;
    case record_io::ReadResult::kUnreadable: break;
    }
    if (records.unreadable.empty())
        std::fprintf(stderr,
                     "quindel: cannot read the records in %s (%s); this run's records are kept in memory only "
                     "and the file is left as it is\n",
                     message_quote(source).c_str(), why.c_str());
    records.unreadable = why;
    return false;
}

}  // namespace

namespace {

// While a run is replayed: the table every start of the program takes.
struct Replay {
    bool on = false;
    std::uint16_t table[kRecordEntries] = {};
};
Replay replay;

}  // namespace

void records_replay_begin(const std::uint16_t table[kRecordEntries]) {
    replay.on = true;
    std::copy(table, table + kRecordEntries, replay.table);
}

void records_replay_end() { replay = Replay{}; }

bool records_replaying() { return replay.on; }

void record_file_read() {
    if (replay.on) {
        std::copy(replay.table, replay.table + kRecordEntries, records.record_table);
        records.record_file_was_read = true;
        return;
    }
    stored_read(records.record_table);
    records.record_file_was_read = true;
}

bool record_file_refresh() {
    const std::string& file = records_place_file();
    // Records the loading never read stay out of the game until the shutdown.
    if (replay.on || !records_place_takes_others() || file.empty() || !records.record_file_was_read ||
        !records.unreadable.empty())
        return false;
    std::string text, why;
    record_io::ReadResult got;
    {
        RecordsHeld held(file);
        got = record_io::record_path_read(file, kRecordFileMaxBytes, text, why);
    }
    if (got != record_io::ReadResult::kRead) return false;
    // What the file cannot supply is no value, which never wins.
    std::uint16_t stored[kRecordEntries] = {};
    record_text_parse(text, stored);
    std::uint16_t merged[kRecordEntries];
    std::copy(records.record_table, records.record_table + kRecordEntries, merged);
    record_table_merge(merged, stored);
    if (std::equal(merged, merged + kRecordEntries, records.record_table)) return false;
    std::copy(merged, merged + kRecordEntries, records.record_table);
    return true;
}

void record_file_keep_stored() {
    // Without a record of this run the file is not written, so it keeps
    // its records as they are.
    if (replay.on || records.record_file_was_read || records.record_table[kRecordTotal] == 0) return;
    std::uint16_t stored[kRecordEntries] = {};
    if (!stored_read(stored)) return;
    record_table_merge(records.record_table, stored);
}
