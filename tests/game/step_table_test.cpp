#include <gtest/gtest.h>

#include <cstring>

#include "game/indicators.h"
#include "game/step_table.h"
#include "machine/video.h"
#include "records/record_table.h"

namespace {

TEST(StepTable, OneCycleIsEightStepsAndFourCrossings) {
    int state = 0;
    int crossings = 0;
    for (int step = 0; step < kStepStates; ++step) {
        const StepRow& row = step_table[state];
        const StepRow& next = step_table[row.next];
        // One snapshot can make at most one step.
        EXPECT_FALSE(row.buttons == next.buttons && row.zone == next.zone) << state;
        EXPECT_TRUE(row.buttons == 1 || row.buttons == 2) << state;
        // Crossings every second step, each ending astride a line.
        EXPECT_EQ(row.counts, state % 2 == 1) << state;
        if (row.counts) {
            ++crossings;
            EXPECT_EQ(row.left_pattern, 27);
            EXPECT_EQ(row.right_pattern, 28);
            EXPECT_EQ(row.right_x - row.left_x, 64);
        } else {
            EXPECT_EQ(row.left_pattern, 29);
            EXPECT_EQ(row.right_pattern, 30);
            EXPECT_EQ(row.right_x - row.left_x, 192);
        }
        state = row.next;
    }
    EXPECT_EQ(state, 0);
    EXPECT_EQ(crossings, 4);
}

TEST(StepTable, TheWalkAndItsTargetLines) {
    // Left out, right follows (left line); right back, left follows (centre);
    // right out, left follows (right line); left back, right follows (centre).
    const int buttons[8] = {1, 2, 2, 1, 2, 1, 1, 2};
    const int zones[8] = {1, 2, 3, 2, 4, 3, 2, 3};
    // After each crossing the next line to reach is drawn in colour 10.
    const int target[8] = {-1, 1, -1, 2, -1, 1, -1, 0};
    for (int s = 0; s < kStepStates; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(step_table[s].buttons, buttons[s]);
        EXPECT_EQ(step_table[s].zone, zones[s]);
        EXPECT_EQ(step_table[s].next, (s + 1) % 8);
        if (target[s] < 0) continue;
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(step_table[s].line_colours[line], line == target[s] ? 10 : 15);
    }
}

TEST(StepTable, EraseBoxIsTheCellTheMovingFootLeaves) {
    // Each figure cell is 8 byte columns (64 pixels) from row 48 to 175.
    for (int s = 0; s < kStepStates; ++s) {
        EXPECT_EQ(step_table[s].erase_x2 - step_table[s].erase_x1, 7) << s;
        const int prev = (s + 7) % 8;
        const int left = step_table[prev].left_x / 8, right = step_table[prev].right_x / 8;
        EXPECT_TRUE(step_table[s].erase_x1 == left || step_table[s].erase_x1 == right) << s;
    }
}

TEST(ZoneIndicator, BandBorders) {
    const std::pair<int, int> cases[] = {{17, 1},  {79, 1},  {80, 2},  {207, 2}, {208, 3},
                                         {335, 3}, {336, 4}, {399, 4}, {-5, 1}};
    for (auto [x, zone] : cases) EXPECT_EQ(zone_of(x), zone) << x;
}

// The glyph at a text cell: user-defined glyph n shows character n.
char glyph_at(int column, int row) {
    const std::uint16_t word = machine::text_screen().chars[row * machine::kTextColumns + column];
    return char(word >> 8);
}

std::string glyphs_at(int column, int row, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += glyph_at(column + 2 * i, row);
    return out;
}

TEST(LapDisplay, SumsOfTheBestLapsInSixteenBits) {
    std::memset(&machine::text_screen(), 0, sizeof machine::text_screen());
    const std::uint16_t best[4] = {400, 600, 5000, 60000};  // 1000, 6000, 66000 wraps to 464
    std::memcpy(records.record_table + kBestLap, best, sizeof best);
    lap_display();
    EXPECT_EQ(glyphs_at(33, 20, 7), "(17:85)");
    EXPECT_EQ(glyphs_at(50, 20, 7), "(07:14)");  // 6000 ticks: 107 seconds, the last two digits
    EXPECT_EQ(glyphs_at(67, 20, 6), "(08:28");
    EXPECT_EQ(glyph_at(79, 20), 0);
    EXPECT_EQ(machine::text_screen().attrs[20 * 80 + 35], 0x81);
}

}  // namespace
