// Saving the record file: its text, and when the game saves it (after a
// new record, at the end, and again while another copy holds the lock).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "records/record_file.h"
#include "records/record_place.h"
#include "records/safe_save.h"
#include "records/tick_time.h"
#include "text/quote.h"

namespace {

// Each label padded with blanks to 17 characters.
constexpr const char* kLabels[kRecordEntries] = {
    "RECORD(05):      ", "RECORD(10):      ", "RECORD(15):      ", "RECORD(20):      ",
    "LAP(00~05):      ", "LAP(05~10):      ", "LAP(10~15):      ", "LAP(15~20):      ",
    "BEST-LAP(00~05): ", "BEST-LAP(05~10): ", "BEST-LAP(10~15): ", "BEST-LAP(15~20): ",
};

// 10 ms. It goes straight into tv_nsec, so it must stay below 1'000'000'000.
constexpr long kLockPauseNs = 10'000'000;

// safe_save calls the returned function while it holds the lock, with the stored text or null when
// there is no file, so the merge sees the newest records. Only the pointer `table` is captured:
// the table must outlive the save.
SaveText merged_text(const std::uint16_t table[kRecordEntries]) {
    return [table](const std::string* stored) {
        std::uint16_t merged[kRecordEntries];
        std::copy(table, table + kRecordEntries, merged);
        if (stored) {
            // Zero means no value and loses the merge, so an entry the parse leaves alone cannot
            // displace a real time.
            std::uint16_t on_disk[kRecordEntries] = {};
            record_text_parse(*stored, on_disk);
            // With RECORD(20) at 4000 in memory and 3900 stored, the stored attempt's eight
            // entries win, while each best lap is still compared alone. The result goes only to
            // the file; the caller's table is unchanged.
            record_table_merge(merged, on_disk);
        }
        return record_file_text(merged);
    };
}

// A signal may end the sleep early; the callers loop on the clock, so they merely try sooner.
void pause_a_moment() {
    const timespec pause{0, kLockPauseNs};
    nanosleep(&pause, nullptr);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string time_shown(unsigned ticks) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u'%02u", tick_seconds(ticks), tick_hundredths(ticks));
    return text;
}

void say_failure(const SaveFailure& failure) {
    // One line per fault: the next save after a failed one tries again.
    if (failure.why == records.save_failure) return;
    // Kept until a save works, so the same fault is reported again if it returns after a good
    // save. record_file_settle reads it too.
    records.save_failure = failure.why;
    std::fprintf(stderr, "quindel: cannot save the records to %s (%s)%s\n",
                 message_quote(records_place_file()).c_str(), failure.why.c_str(),
                 failure.old_file ? "; the old record file stays as it was" : "");
}

// One try, not waiting for the lock.
void save_once() {
    const std::string& file = records_place_file();
    SaveFailure failure;
    if (!records.unreadable.empty()) {
        // Records it could not read are records it would lose.
        failure.why = "it could not be read: " + records.unreadable;
        failure.old_file = true;
        // Waiting cannot cure this, so the retries and the loop in record_file_settle must stop.
        records.save_pending = false;
        say_failure(failure);
        return;
    }
    // Stays kFailed when the folders cannot be made, so that reason is reported below like a
    // failed save.
    SaveResult result = SaveResult::kFailed;
    if (safe_save_folders(file, records_place_kept(), failure.why)) {
        // Merged with what is stored now, whoever shares the folder.
        RecordsHeld held(file);
        // `held` lives to the end of this block: the release follows the save and passes on
        // whether it worked.
        result = safe_save(file, kRecordFileMaxBytes, merged_text(records.record_table), failure);
        if (result == SaveResult::kSaved) held.saved();
    }
    // Only a busy lock leaves a retry pending; after a failure the next record_file_write tries
    // afresh.
    records.save_pending = result == SaveResult::kLockBusy;
    if (result == SaveResult::kSaved) {
        records.save_failure.clear();
    } else if (result == SaveResult::kFailed) {
        say_failure(failure);
    }
}

}  // namespace

// The same table gives the same bytes, which lets safe_save skip the write when the file already
// holds them.
std::string record_file_text(const std::uint16_t table[kRecordEntries]) {
    std::string text;
    for (int entry = 0; entry < kRecordEntries; ++entry) {
        const unsigned value = table[entry];
        char line[64];
        // The line end is CR LF, as DOS text mode writes it.
        std::snprintf(line, sizeof line, "%s %05u %s%02u%s%02u%s\r\n", kLabels[entry], value, "(",
                      tick_seconds(value), "'", tick_hundredths(value), ")");
        text += line;
    }
    return text;
}

// Works on the caller's table and path alone, leaving `records` untouched. `why` is set only on
// failure.
bool record_file_save(const std::string& path, const std::uint16_t table[kRecordEntries], std::string& why) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        SaveFailure failure;
        const SaveResult result = safe_save(path, kRecordFileMaxBytes, merged_text(table), failure);
        if (result == SaveResult::kSaved) return true;
        // Checked after a try, so at least one is made; only a busy lock is worth waiting for.
        if (result == SaveResult::kFailed || seconds_since(start) > kRecordLockPatience) {
            why = result == SaveResult::kFailed ? failure.why : "another program holds its lock";
            return false;
        }
        pause_a_moment();
    }
}

void record_file_write() {
    // Best laps without a finished record do not cause a save.
    if (records_replaying() || records.record_table[kRecordTotal] == 0 || records_place_file().empty()) return;
    save_once();
}

void record_file_retry() {
    if (records.save_pending) save_once();
}

bool record_file_settle(const std::function<bool()>& stop) {
    const unsigned record = records.record_table[kRecordTotal];
    const std::string& file = records_place_file();
    if (record == 0 || file.empty()) return true;
    const auto start = std::chrono::steady_clock::now();
    bool noticed = false;
    // A try that fails also clears save_pending, so leaving the loop does not yet mean the record
    // was saved.
    while (records.save_pending && !stop() && seconds_since(start) < kRecordLockPatience) {
        if (!noticed && seconds_since(start) >= kRecordLockNotice) {
            noticed = true;
            std::fprintf(stderr,
                         "quindel: waiting for the lock %s, which another copy of the game holds, "
                         "to save the records (up to %.0f seconds)\n",
                         message_quote(safe_save_lock_name(file)).c_str(), kRecordLockPatience);
        }
        pause_a_moment();
        save_once();
    }
    if (!records.save_pending && records.save_failure.empty() && records.unreadable.empty()) return true;
    std::fprintf(stderr, "quindel: the record of this run, RECORD(20) %s, is lost: it could not be saved to %s%s\n",
                 time_shown(record).c_str(), message_quote(file).c_str(),
                 records.save_pending ? " (another program held its lock)" : "");
    return false;
}
