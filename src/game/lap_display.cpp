#include "display/glyph.h"
#include "game/indicators.h"
#include "game/screen.h"
#include "records/record_table.h"

namespace {
constexpr int kRow = 20;
}

void lap_display() {
    const std::uint16_t* best = records.record_table + kBestLap;
    // 16-bit sums, as the table's values are.
    const std::uint16_t to10 = std::uint16_t(best[0] + best[1]);
    const std::uint16_t to15 = std::uint16_t(to10 + best[2]);
    const std::uint16_t to20 = std::uint16_t(to15 + best[3]);

    glyph_put_string(33, kRow, "(", kGreen);
    tick_time_put(35, kRow, to10, kGreen);
    glyph_put_string(45, kRow, ")", kGreen);
    glyph_put_string(50, kRow, "(", kGreen);
    tick_time_put(52, kRow, to15, kGreen);
    glyph_put_string(62, kRow, ")", kGreen);
    // No closing parenthesis: its glyph would need column 80.
    glyph_put_string(67, kRow, "(", kGreen);
    tick_time_put(69, kRow, to20, kGreen);
}
