#include "display/glyph.h"
#include "game/indicators.h"
#include "game/layout.h"
#include "game/screen.h"
#include "records/record_table.h"

namespace {

using namespace layout;

// A sum in parentheses under the heading of split i (1..3); the last one
// has no closing parenthesis, as its glyph would need column 80.
void sum_put(int i, std::uint16_t ticks) {
    const int column = split_column(i);
    glyph_put_string(column + kSumOpenOffset, kFirstBestLapRow, "(", kGreen);
    tick_time_put(column, kFirstBestLapRow, ticks, kGreen);
    if (i < 3) glyph_put_string(column + kSumCloseOffset, kFirstBestLapRow, ")", kGreen);
}

}  // namespace

void lap_display() {
    const std::uint16_t* best = records.record_table + kBestLap;
    // 16-bit sums, as the table's values are.
    const std::uint16_t to10 = std::uint16_t(best[0] + best[1]);
    const std::uint16_t to15 = std::uint16_t(to10 + best[2]);
    const std::uint16_t to20 = std::uint16_t(to15 + best[3]);
    sum_put(1, to10);
    sum_put(2, to15);
    sum_put(3, to20);
}
