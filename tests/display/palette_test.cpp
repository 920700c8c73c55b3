/*
 * Checks how palette_show turns the colour table and a brightness percentage into the palette on
 * display, and what starting and ending graphics do to the page. Writing the table or the
 * brightness changes nothing on display until palette_show runs.
 */
#include "kit_fixture.h"

namespace kit_test {
namespace {

class Palette : public KitTest {};

TEST_F(Palette, BrightnessScalesTowardsBlackAndTowardsWhite) {
    struct Case {
        int value, brightness, shown;
    };
    // Up to 100 the value itself shrinks: 7 at 33 is 231 / 100, cut to 2. Above 100 the distance
    // to 15 shrinks: 8 at 150 is 15 - 7 * 50 / 100 = 12.
    const std::vector<Case> cases = {
        {15, 100, 15}, {8, 100, 8},   {0, 100, 0},  {8, 50, 4},   {15, 0, 0},
        {7, 33, 2},    {0, 200, 15},  {8, 150, 12}, {8, 101, 9},  {15, 150, 15},
        {0, 101, 1},   {13, 199, 15}, {8, -40, 0},  {8, 300, 15},  // out of range: held to 0..200
    };
    graphics_start();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " at " << c.brightness);
        kit.palette_table[3][1] = std::uint8_t(c.value);
        kit.palette_brightness = c.brightness;
        palette_show();
        EXPECT_EQ(machine::video().palette[3][1], c.shown);
    }
    kit.palette_brightness = 100;
}

TEST_F(Palette, GraphicsStartShowsTheDefaultPaletteOnAClearedPage) {
    machine::video().pixels[10][10] = 5;
    // If this survived the start, the shown palette would be darker than the table.
    kit.palette_brightness = 40;
    graphics_start();
    EXPECT_TRUE(machine::video().graphics_on);
    EXPECT_EQ(machine::video().pixels[10][10], 0);
    EXPECT_EQ(kit.palette_brightness, 100);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(machine::video().palette[i][c], kit.palette_table[i][c]);
    EXPECT_EQ(machine::video().palette[15][0], 15);
    EXPECT_EQ(machine::video().palette[0][2], 0);
    machine::video().pixels[1][1] = 3;
    graphics_end();
    EXPECT_FALSE(machine::video().graphics_on);
    EXPECT_EQ(machine::video().pixels[1][1], 0);
}

}  // namespace
}  // namespace kit_test
