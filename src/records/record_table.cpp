#include "records/record_table.h"

Records records;

void records_reset() { records = Records{}; }

namespace {

// 0 means "no value", so it loses against any real time.
bool better(std::uint16_t candidate, std::uint16_t current) {
    return candidate != 0 && (current == 0 || candidate < current);
}

}  // namespace

void record_table_merge(std::uint16_t table[kRecordEntries], const std::uint16_t stored[kRecordEntries]) {
    // The record attempt moves as a whole: its splits and laps belong together.
    if (better(stored[kRecordTotal], table[kRecordTotal]))
        for (int i = kRecordSplit; i < kBestLap; ++i) table[i] = stored[i];
    for (int i = kBestLap; i < kRecordEntries; ++i)
        if (better(stored[i], table[i])) table[i] = stored[i];
}
