/*
 * Checks how graphics and text are composed into 0xRRGGBB pixels. The fixture fills the graphics
 * with one palette colour as a known background; the tests then write pixels, text cells or user
 * glyphs, call compose() or compose_band(), and look up single pixels with at(). The remaining
 * tests need no picture: they check the character ROM lookups and the conversion between text
 * words and characters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/clock.h"
#include "machine/video.h"

namespace {

constexpr int W = machine::kScreenWidth;

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
        auto& v = machine::video();
        v.graphics_on = true;
        // Three different levels in red, green, blue order, so that swapped channels would show.
        // Times 17 they become 0x44, 0xCC and 0x55, the 0x44CC55 expected as background below.
        v.palette[4][0] = 4;
        v.palette[4][1] = 12;
        v.palette[4][2] = 5;
        for (auto& row : v.pixels)
            for (auto& p : row) p = 4;
        // The compose calls take a bare pointer, so the buffer must have its full size before a
        // test passes rgb.data().
        rgb.resize(W * machine::kScreenHeight);
    }
    std::uint32_t at(int x, int y) const { return rgb[y * W + x]; }
    std::vector<std::uint32_t> rgb;
};

TEST_F(VideoTest, GraphicsShowThroughThePaletteTimesSeventeen) {
    machine::compose(rgb.data());
    EXPECT_EQ(at(0, 0), 0x44CC55u);
    machine::video().graphics_on = false;
    machine::compose(rgb.data());
    EXPECT_EQ(at(0, 0), 0u);
}

// A host recomposes only the bands that changed: a band must come out as
// the whole picture has it, and touch no line outside itself.
TEST_F(VideoTest, EachBandComposesItsOwnLinesAsTheWholePictureDoes) {
    auto& v = machine::video();
    // The palette index moves on by one with each line and every 8 pixels, so neighbouring lines
    // never hold the same indices.
    for (int y = 0; y < machine::kScreenHeight; ++y)
        for (int x = 0; x < W; ++x) v.pixels[y][x] = std::uint8_t((x / 8 + y) % 16);
    auto& t = machine::text_screen();
    for (int cell = 0; cell < machine::kTextCells; ++cell) {
        t.chars[cell] = std::uint16_t('A' + cell % 26);
        // The attributes run from 0x21 to 0xE1 in steps of 0x20: seven colours in the top three
        // bits, with the visible bit 0x01 set. Every third cell is reversed as well.
        t.attrs[cell] = std::uint8_t((0x21 + (cell % 7) * 0x20) | (cell % 3 == 0 ? machine::kAttrReverse : 0));
    }
    machine::compose(rgb.data());
    // The top byte is not zero, unlike in a 0xRRGGBB pixel, so an unwritten pixel cannot pass for
    // a composed one.
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    for (int band = 0; band < machine::kBands; ++band) {
        SCOPED_TRACE(band);
        std::vector<std::uint32_t> part(rgb.size(), kUntouched);
        machine::compose_band(part.data(), band);
        for (int y = 0; y < machine::kScreenHeight; ++y) {
            const bool inside = y / machine::kBandLines == band;
            // A step of 7 shares no factor with the 8-pixel cells, so every column position within
            // a cell is sampled along a line.
            for (int x = 0; x < W; x += 7)
                ASSERT_EQ(part[y * W + x], inside ? rgb[y * W + x] : kUntouched) << x << "," << y;
        }
    }
}

TEST_F(VideoTest, UserGlyphInkTakesTheCellColourOverGraphics) {
    // Glyph 0x41: a left column in its left half, a right column in its right half.
    std::uint8_t* g = machine::user_glyph(0x41);
    for (int r = 0; r < 16; ++r) {
        // A glyph row is two bytes, left half first, with bit 7 leftmost: 0x80 inks pixel 0 and
        // 0x01 inks pixel 15.
        g[r * 2] = 0x80;
        g[r * 2 + 1] = 0x01;
    }
    auto& t = machine::text_screen();
    const int cell = 13 * 80 + 2;
    // The low byte 0x56 picks the first user glyph row and the high byte the glyph. Bit 7 of the
    // high byte asks for the right half, so 0x41 becomes 0xC1 in the next cell.
    t.chars[cell] = 0x4156;
    t.chars[cell + 1] = 0xC156;
    t.attrs[cell] = t.attrs[cell + 1] = 0xC1;  // yellow
    machine::compose(rgb.data());
    const int x0 = 16, y0 = 13 * 16;
    EXPECT_EQ(at(x0, y0), 0xFFFF00u);
    EXPECT_EQ(at(x0 + 1, y0), 0x44CC55u);  // no ink: graphics show through
    EXPECT_EQ(at(x0 + 15, y0 + 15), 0xFFFF00u);
    // Pixel 8 starts the right cell, whose only ink is at pixel 15. Drawing the left half twice
    // would make it yellow.
    EXPECT_EQ(at(x0 + 8, y0), 0x44CC55u);
}

TEST_F(VideoTest, SecondGlyphRowSelectsGlyphsFrom128) {
    machine::user_glyph(0x80 + 5)[0] = 0xFF;
    auto& t = machine::text_screen();
    // Low byte 0x57 adds 128 to the high byte: 5 means glyph 133, the one inked above.
    t.chars[0] = 0x0557;
    t.attrs[0] = 0xE1;
    machine::compose(rgb.data());
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(at(0, 1), 0x44CC55u);
}

TEST_F(VideoTest, HalfwidthRomCharacterAndAttributes) {
    auto& t = machine::text_screen();
    const std::uint8_t* a = machine::rom_halfwidth('A');
    ASSERT_NE(a, nullptr);
    int ink_row = -1, ink_bit = -1;
    // Searches for the first ink from the top down, so the test does not depend on the exact shape
    // of the ROM font.
    for (int r = 0; r < 16 && ink_row < 0; ++r)
        for (int b = 0; b < 8; ++b)
            if (a[r] & (0x80 >> b)) {
                ink_row = r;
                ink_bit = b;
                break;
            }
    ASSERT_GE(ink_row, 0);
    struct Case {
        std::uint8_t attr;
        std::uint32_t ink_pixel;    // at the glyph's first ink
        std::uint32_t blank_pixel;  // at the top-left corner (no ink in 'A')
    };
    // Reverse (0x04) swaps the two: the ink lets the graphics through and the blank part takes the
    // colour. Without bit 0x01 the cell draws nothing.
    const Case cases[] = {
        {0x41, 0xFF0000u, 0x44CC55u},  // red
        {0x81, 0x00FF00u, 0x44CC55u},  // green
        {0x80, 0x44CC55u, 0x44CC55u},  // not visible: secret
        {0x25, 0x44CC55u, 0x0000FFu},  // blue, reversed
    };
    for (const auto& c : cases) {
        t.chars[0] = 'A';
        t.attrs[0] = c.attr;
        machine::compose(rgb.data());
        EXPECT_EQ(at(ink_bit, ink_row), c.ink_pixel) << std::hex << int(c.attr);
        EXPECT_EQ(at(0, 0), c.blank_pixel) << std::hex << int(c.attr);
    }
}

TEST_F(VideoTest, RomHoldsKanjiAndKana) {
    EXPECT_NE(machine::rom_fullwidth(0x30, 0x21), nullptr);  // 亜
    EXPECT_NE(machine::rom_fullwidth(0x24, 0x22), nullptr);  // あ
    EXPECT_NE(machine::rom_halfwidth(0xB1), nullptr);        // ｱ
    // JIS rows end at 0x7E, so there is no character to find.
    EXPECT_EQ(machine::rom_fullwidth(0x7F, 0x21), nullptr);
}

TEST(TextChar, WordsReadBackAsTheCharactersTheyWereMadeOf) {
    using Kind = machine::TextChar::Kind;
    struct Case {
        std::uint16_t word;
        Kind kind;
        // user_glyph is -1 for a character from the ROM.
        int user_glyph, jis_row, jis_column;
    };
    // Glyphs 0 and 128 are left out: their left halves have a high byte of 0
    // and read as the half-width 'V' and 'W' (the game's text uses 0x20..0x7E).
    const Case cases[] = {
        {machine::user_glyph_word(1, false), Kind::kLeftHalf, 1, 0x76, 0x01},
        {machine::user_glyph_word(127, true), Kind::kRightHalf, 127, 0x76, 0x7F},
        {machine::user_glyph_word(129, false), Kind::kLeftHalf, 129, 0x77, 0x01},
        {machine::user_glyph_word(255, true), Kind::kRightHalf, 255, 0x77, 0x7F},
        {machine::double_width_word(0x24, 0x22, false), Kind::kLeftHalf, -1, 0x24, 0x22},
        {machine::double_width_word(0x24, 0x22, true), Kind::kRightHalf, -1, 0x24, 0x22},
    };
    for (const Case& c : cases) {
        const machine::TextChar t = machine::text_char(c.word);
        EXPECT_EQ(t.kind, c.kind) << std::hex << c.word;
        EXPECT_EQ(t.user_glyph, c.user_glyph) << std::hex << c.word;
        EXPECT_EQ(t.jis_row, c.jis_row) << std::hex << c.word;
        EXPECT_EQ(t.jis_column, c.jis_column) << std::hex << c.word;
    }
    // The PC-98's own layout: glyph 200 is low byte 0x57, column 72.
    EXPECT_EQ(machine::user_glyph_word(200, false), 0x4857);
    // The right half sets bit 7 of the high byte: 0x48 becomes 0xC8.
    EXPECT_EQ(machine::user_glyph_word(200, true), 0xC857);
    const machine::TextChar ascii = machine::text_char('A');
    EXPECT_EQ(ascii.kind, Kind::kHalfWidth);
    EXPECT_EQ(ascii.code, 'A');
}

}  // namespace
