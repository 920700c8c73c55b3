// Video memory of the machine: the 640x400 graphics page of colour indices
// with its hardware palette, the 80x25 text screen, the 256 user-defined
// 16x16 characters and the character ROM. compose() makes the RGB picture.
#pragma once

#include <cstdint>

namespace machine {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextCells = kTextColumns * kTextRows;
constexpr int kUserGlyphs = 256;
constexpr int kGlyphBytes = 32;

struct Video {
    std::uint8_t pixels[kScreenHeight][kScreenWidth];  // colour index 0..15
    std::uint8_t palette[16][3];                       // r, g, b, 0..15 each
    bool graphics_on;                                  // display enabled
};

// Character words follow the PC-98 text VRAM: an ASCII cell holds its byte
// in the low half (high byte 0); a double-width character holds JIS row - 0x20
// in the low byte and its column in the high byte, bit 7 of the high byte set
// in its right half. Low byte 0x56/0x57 are the user-defined characters
// (text_char reads a word, the *_word functions make one).
struct TextScreen {
    std::uint16_t chars[kTextCells];
    std::uint8_t attrs[kTextCells];
};

// The character word of one half of a double-width character.
constexpr std::uint16_t double_width_word(int jis_row, int jis_column, bool right_half) {
    const int high = (jis_column & 0x7F) | (right_half ? 0x80 : 0);
    return std::uint16_t(high << 8 | ((jis_row - 0x20) & 0xFF));
}
// JIS rows 0x76 and 0x77 hold the user-defined characters: glyph n stands
// at row 0x76 + n / 128, column n % 128.
constexpr int kUserGlyphRow = 0x76;
constexpr std::uint16_t user_glyph_word(int n, bool right_half) {
    return double_width_word(kUserGlyphRow + ((n >> 7) & 1), n & 0x7F, right_half);
}

// What a character word shows.
struct TextChar {
    enum class Kind { kHalfWidth, kLeftHalf, kRightHalf } kind;
    std::uint8_t code;        // a half-width character's byte
    int user_glyph;           // 0..255 for a user-defined character, else -1
    int jis_row, jis_column;  // a double-width character's JIS code
};
TextChar text_char(std::uint16_t word);

// Text attribute bits.
constexpr std::uint8_t kAttrVisible = 0x01;
constexpr std::uint8_t kAttrBlink = 0x02;
constexpr std::uint8_t kAttrReverse = 0x04;
constexpr std::uint8_t kAttrUnderline = 0x08;
constexpr std::uint8_t kAttrVerticalLine = 0x10;

// For drawing: each call may write, and counts in video_writes().
Video& video();
TextScreen& text_screen();
// 32 bytes per glyph: 16 rows, left byte then right byte, MSB leftmost.
std::uint8_t* user_glyph(int n);

// For looking only (hosts, dumps): these do not count as writes.
const Video& video_view();
const TextScreen& text_screen_view();
const std::uint8_t* user_glyph_view(int n);

// Grows at every call of video(), text_screen() or user_glyph(), at every
// display switch and at a reset: while it stands still, nothing on the
// screen can have changed, so a host can skip looking for what did.
std::uint64_t video_writes();

// Switch the graphics display on or off (tells the host, which opens or
// closes its window).
void graphics_display(bool on);

// Character ROM, built from GNU Unifont. 16 bytes (one per row) of an 8x16
// half-width character; nullptr when the code has no glyph.
const std::uint8_t* rom_halfwidth(std::uint8_t code);
// 32 bytes of a 16x16 JIS X 0208 character (row and column 0x21..0x7E),
// nullptr when the ROM has none.
const std::uint8_t* rom_fullwidth(int jis_row, int jis_column);

// The eight digital text colours (green*4 + red*2 + blue) as 0x00RRGGBB.
std::uint32_t text_colour_rgb(int colour);

// A palette component 0..15 as the screen's level 0..255: times 17, so 15
// is full intensity.
constexpr std::uint8_t palette_level(std::uint8_t component) { return std::uint8_t((component & 15) * 17); }
// 0x00RRGGBB of a palette entry (red, green, blue, 0..15 each) on the screen.
constexpr std::uint32_t palette_rgb(const std::uint8_t entry[3]) {
    return std::uint32_t(palette_level(entry[0])) << 16 | std::uint32_t(palette_level(entry[1])) << 8 |
           std::uint32_t(palette_level(entry[2]));
}

// Composes graphics (through the palette, see palette_rgb) and the text
// layer into 640x400 pixels of 0x00RRGGBB.
void compose(std::uint32_t* rgb);
// The screen in bands of one text row's height: a band's picture depends only
// on its own lines of video memory, its own text row, the palette and the
// user-defined characters, so a host can recompose just the bands that changed.
constexpr int kBandLines = 16;
constexpr int kBands = kScreenHeight / kBandLines;
// Composes band `band` (lines band*16 .. band*16+15) into those lines of `rgb`.
void compose_band(std::uint32_t* rgb, int band);

// The ink of one text cell as 16 rows of 8 bits (MSB leftmost), before the
// attribute's effects; false when the cell shows nothing.
bool text_cell_ink(int cell, std::uint8_t rows[16]);

}  // namespace machine
