// record_file_read on any bytes: whatever it takes from a damaged file, the
// table it leaves is one the writer turns into twelve lines that read back to
// the same table; 31 characters each while every value stays below 100
// seconds (a damaged file may hold up to 65535 ticks, whose seconds need more
// digits).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "records/record_file.h"
#include "records/record_place.h"
#include "records/record_table.h"

namespace {

constexpr std::size_t kLineBytes = 33;  // 31 characters and CR LF
constexpr std::uint16_t kTwoDigitSeconds = 100 * 56;

bool all_two_digit_seconds() {
    for (const std::uint16_t value : records.record_table)
        if (value >= kTwoDigitSeconds) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    static fuzz::InputFile written;
    records_place_set(file.hold(data, size));

    std::memset(records.record_table, 0, sizeof records.record_table);
    records.record_file_was_read = false;
    record_file_read();
    if (!records.record_file_was_read) fuzz::fail("the read was not noted");

    const std::string text = record_file_text(records.record_table);
    if (all_two_digit_seconds()) {
        if (text.size() != kRecordEntries * kLineBytes) fuzz::fail("the record file is not 396 bytes");
        for (int entry = 0; entry < kRecordEntries; ++entry)
            if (text.compare(entry * kLineBytes + 31, 2, "\r\n") != 0) fuzz::fail("a line is not 31 characters");
    }

    std::uint16_t again[kRecordEntries] = {};
    const char* path = written.hold(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!record_file_parse(path, again)) fuzz::fail("the written text cannot be read");
    if (std::memcmp(again, records.record_table, sizeof again) != 0)
        fuzz::fail("the written text reads back to another table");
    return 0;
}
