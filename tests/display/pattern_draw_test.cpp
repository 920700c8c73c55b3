/*
 * Draws patterns and filled boxes into video memory and checks the result pixel by pixel or by
 * counting a colour over the whole screen. The fixture starts graphics and loads two files, whose
 * order decides the slots: a large one-colour pattern for clipping and a one-line pattern that
 * shows where each colour lands. pattern_put scales and skips colour 0, pattern_put_opaque works
 * on 8-pixel columns and writes colour 0 too, and box_fill uses the colour set by grcg_set_color
 * until it is turned off.
 */
#include "kit_fixture.h"

namespace kit_test {
namespace {

class PatternDraw : public KitTest {
protected:
    // Slot 0: a 32x64 pattern of colour 6; slot 1: 16x1 of colours 1..15 and 0.
    void SetUp() override {
        KitTest::SetUp();
        graphics_start();
        Bfnt a;
        a.width = 32;
        a.height = 64;
        a.data = solid_patterns(32, 64, {6});
        ASSERT_EQ(pattern_file_load(write("a.C32", a.bytes()).c_str()), 1);
        Bfnt b;
        b.width = 16;
        b.height = 1;
        // Two pixels to a byte, the left one in the high nibble: 0x12 is colour 1, then colour 2.
        b.data = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
        ASSERT_EQ(pattern_file_load(write("b.C32", b.bytes()).c_str()), 1);
    }
};

struct Placement {
    const char* name;
    int x, y;
    int x1, y1, x2, y2;  // the covered rectangle after clipping
};

TEST_F(PatternDraw, ScaledPatternIsClippedOnAllFourSides) {
    // At scale 2 the 32x64 pattern covers 64x128 pixels. From x -20 it reaches -20 + 63 = 43, so
    // 44 columns remain visible.
    const std::vector<Placement> cases = {
        {"inside", 100, 50, 100, 50, 163, 177},        {"past the right edge", 600, 0, 600, 0, 639, 127},
        {"below the bottom", 0, 300, 0, 300, 63, 399}, {"left of x 0", -20, 10, 0, 10, 43, 137},
        {"above y 0", 10, -100, 10, 0, 73, 27},        {"past every corner", -1, -1, 0, 0, 62, 126},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        graphics_clear();
        pattern_put(c.x, c.y, 0, 2);
        const int area = (c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1);
        // The count rules out stray pixels elsewhere, and the two corners then fix where the
        // rectangle lies.
        EXPECT_EQ(count_colour(6), area);
        EXPECT_EQ(pixel(c.x1, c.y1), 6);
        EXPECT_EQ(pixel(c.x2, c.y2), 6);
    }
}

TEST_F(PatternDraw, WhollyOffScreenDrawsNothing) {
    // The first four places put the 64x128 picture just past an edge: from x -64 its last column
    // is -1.
    for (auto [x, y] : {std::pair{640, 0}, {0, 400}, {-64, 0}, {0, -128}, {-2000000000, 5}, {5, 2000000000}}) {
        pattern_put(x, y, 0, 2);
        EXPECT_EQ(count_colour(0), 640 * 400) << x << "," << y;
    }
    // Positions and sizes past the int range do not wrap round onto the screen.
    pattern_put(2000000000, 2000000000, 0, 2000000000);
    // The width is 32 * 10000000 = 320000000, so the right edge is still far left of x 0.
    pattern_put(-2000000000, 0, 0, 10000000);
    EXPECT_EQ(count_colour(0), 640 * 400);
}

TEST_F(PatternDraw, ScaleMakesSquaresAndColourZeroLeavesTheScreen) {
    for (int x = 0; x < 48; ++x) machine::video().pixels[3][x] = 13;
    for (int x = 0; x < 48; ++x) machine::video().pixels[4][x] = 13;
    pattern_put(0, 3, 1, 3);
    for (int c = 0; c < 16; ++c) {
        const int expected = c == 15 ? 13 : c + 1;
        for (int dx = 0; dx < 3; ++dx) {
            EXPECT_EQ(pixel(c * 3 + dx, 3), expected) << c;
            EXPECT_EQ(pixel(c * 3 + dx, 5), c == 15 ? 0 : c + 1) << c;
        }
    }
    // 16 pixels at scale 3 end at x 47, and the three lines end at y 5.
    EXPECT_EQ(pixel(48, 3), 0);
    EXPECT_EQ(pixel(0, 6), 0);
}

TEST_F(PatternDraw, PatternPutLeavesTheFillColourOff) {
    grcg_set_color(0xC0, 9);
    // Drawing turns the fill colour off, so the box that follows leaves the screen as it was. Its
    // column 10 starts at x 80.
    pattern_put(0, 0, 1, 1);
    box_fill(10, 10, 12, 12);
    EXPECT_EQ(pixel(80, 10), 0);
}

TEST_F(PatternDraw, OpaqueDrawRoundsXDownToEightAndDrawsColourZero) {
    for (auto& row : machine::video().pixels) std::fill(std::begin(row), std::end(row), 12);
    // 181 rounds down to 176, so the 16 pixels cover 176 to 191. The last has colour 0 and still
    // replaces the 12 beneath it.
    pattern_put_opaque(181, 20, 1);
    EXPECT_EQ(pixel(175, 20), 12);
    EXPECT_EQ(pixel(176, 20), 1);
    EXPECT_EQ(pixel(190, 20), 15);
    EXPECT_EQ(pixel(191, 20), 0);
    EXPECT_EQ(pixel(192, 20), 12);
    EXPECT_EQ(pixel(176, 21), 12);
}

TEST_F(PatternDraw, OpaqueDrawOffTheScreenStaysInVideoMemory) {
    pattern_put_opaque(-13, -30, 0);  // x rounds down to -16
    // From x -16 half of the 32 columns are visible, and from y -30 the last 34 of 64 lines.
    EXPECT_EQ(count_colour(6), 16 * 34);
    graphics_clear();
    // 630 rounds down to 624, which leaves 16 columns up to 639 and 20 lines up to 399.
    pattern_put_opaque(630, 380, 0);
    EXPECT_EQ(count_colour(6), 16 * 20);
}

TEST_F(PatternDraw, SlotNeverLoadedDrawsNothing) {
    // Slots 0 and 1 are loaded and 511 is the last one there is, so this covers empty slots as
    // well as numbers on both sides of the table.
    for (int slot : {2, 511, 512, -1}) {
        pattern_put(0, 0, slot, 1);
        pattern_put_opaque(0, 0, slot);
    }
    pattern_put(0, 0, 0, 0);  // scale 0 has nothing to draw either
    EXPECT_EQ(count_colour(0), 640 * 400);
}

struct Fill {
    const char* name;
    // x counts columns of 8 pixels and y counts lines, both ends included: columns 2 to 49 are
    // pixels 16 to 399.
    int x1, y1, x2, y2;
    int left, top, right, bottom;  // pixels filled; right < left: none
};

TEST_F(PatternDraw, BoxFillClipsLinesAndNeverLeavesVideoMemory) {
    const std::vector<Fill> cases = {
        {"playfield", 2, 48, 49, 175, 16, 48, 399, 175},
        {"y1 above the screen", 0, -10, 0, 5, 0, 0, 7, 5},
        {"y2 below the screen", 79, 390, 79, 1000, 632, 390, 639, 399},
        {"x2 below x1", 5, 0, 4, 10, 0, 0, -1, 0},
        {"empty line range", 0, 20, 3, 19, 0, 0, -1, 0},
        {"columns outside 0..79", -3, 0, 85, 0, 0, 0, 639, 0},
        {"single column and line", 9, 176, 9, 176, 72, 176, 79, 176},
    };
    for (const Fill& c : cases) {
        SCOPED_TRACE(c.name);
        graphics_clear();
        grcg_set_color(0xC0, 10);
        box_fill(c.x1, c.y1, c.x2, c.y2);
        grcg_off();
        const int area = c.right < c.left ? 0 : (c.right - c.left + 1) * (c.bottom - c.top + 1);
        EXPECT_EQ(count_colour(10), area);
        if (area) {
            EXPECT_EQ(pixel(c.left, c.top), 10);
            EXPECT_EQ(pixel(c.right, c.bottom), 10);
        }
    }
}

TEST_F(PatternDraw, FillColourReplacesWhateverWasThere) {
    pattern_put(0, 0, 0, 1);
    grcg_set_color(0xC0, 1);
    // Columns 0 to 3 are exactly the pattern's 32 pixels. A fill that merely added its bits would
    // turn 6 into 7, not 1.
    box_fill(0, 0, 3, 63);
    grcg_off();
    EXPECT_EQ(count_colour(6), 0);
    EXPECT_EQ(count_colour(1), 32 * 64);
}

}  // namespace
}  // namespace kit_test
