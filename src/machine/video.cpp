/*
 * Keeps the whole screen in one static record and turns it into RGB pixels. Drawing code gets
 * mutable access through calls that raise a counter; the _view calls give the same memory without
 * counting. compose_band() paints a band's graphics first, then lays its text row over them,
 * taking cell shapes from the ROM or the user glyphs.
 */
#include "machine/video.h"

#include <cstring>

#include "machine/char_rom.h"
#include "machine/clock.h"
#include "machine/video_reset.h"

namespace machine {
namespace {

struct VideoState {
    Video video;
    TextScreen text;
    std::uint8_t glyphs[kUserGlyphs][kGlyphBytes];
};

VideoState state;
// Stands outside the record that video_reset() zeroes, so a reset raises it instead of sending it
// back to 0.
std::uint64_t writes = 0;

}  // namespace

void video_reset() {
    std::memset(&state, 0, sizeof state);
    ++writes;
}

// The count rises when the reference is handed out, not when a pixel is stored: code that keeps
// the reference and writes later goes uncounted.
Video& video() {
    ++writes;
    return state.video;
}
TextScreen& text_screen() {
    ++writes;
    return state.text;
}
std::uint8_t* user_glyph(int n) {
    ++writes;
    return state.glyphs[n & 0xFF];
}

const Video& video_view() { return state.video; }
const TextScreen& text_screen_view() { return state.text; }
const std::uint8_t* user_glyph_view(int n) { return state.glyphs[n & 0xFF]; }
std::uint64_t video_writes() { return writes; }

void graphics_display(bool on) {
    // Repeating the current state neither counts nor tells the driver. A real switch is stored
    // first, so the driver's callback already sees the new value.
    if (state.video.graphics_on == on) return;
    state.video.graphics_on = on;
    ++writes;
    if (Driver* d = driver()) d->display_changed(on);
}

const std::uint8_t* rom_halfwidth(std::uint8_t code) {
    return char_rom::kHalfwidthPresent[code] ? char_rom::kHalfwidth[code] : nullptr;
}

const std::uint8_t* rom_fullwidth(int jis_row, int jis_column) {
    // Checked before the index is formed: a cell word can give row 0x20 or column 0, which would
    // index below the table.
    if (jis_row < 0x21 || jis_row > 0x7E || jis_column < 0x21 || jis_column > 0x7E) return nullptr;
    const int index = (jis_row - 0x21) * char_rom::kJisSide + (jis_column - 0x21);
    return char_rom::kFullwidthPresent[index] ? char_rom::kFullwidth[index] : nullptr;
}

std::uint32_t text_colour_rgb(int colour) {
    return ((colour & 2) ? 0xFF0000u : 0) | ((colour & 4) ? 0x00FF00u : 0) | ((colour & 1) ? 0x0000FFu : 0);
}

// Word 0xA110 has low byte 0x10 and high byte 0xA1: row 0x30, column 0x21, right half. Row 0x77
// with column 5 is user glyph 128 + 5 = 133.
TextChar text_char(std::uint16_t word) {
    const std::uint8_t low = word & 0xFF;
    const std::uint8_t high = word >> 8;
    if (high == 0) return {TextChar::Kind::kHalfWidth, low, -1, 0, 0};
    const int row = low + 0x20;
    const int column = high & 0x7F;
    const bool user = row == kUserGlyphRow || row == kUserGlyphRow + 1;
    return {(high & 0x80) ? TextChar::Kind::kRightHalf : TextChar::Kind::kLeftHalf, 0,
            user ? (row - kUserGlyphRow) * 128 + column : -1, row, column};
}

bool text_cell_ink(int cell, std::uint8_t rows[16]) {
    const TextChar c = text_char(state.text.chars[cell]);
    const std::uint8_t* bitmap = nullptr;
    int stride = 1;
    int half = 0;
    if (c.kind == TextChar::Kind::kHalfWidth) {
        bitmap = rom_halfwidth(c.code);
    } else {
        half = c.kind == TextChar::Kind::kRightHalf ? 1 : 0;
        stride = 2;
        bitmap = c.user_glyph >= 0 ? state.glyphs[c.user_glyph] : rom_fullwidth(c.jis_row, c.jis_column);
    }
    // The rows are cleared even without a glyph, as compose_band() ignores the result and may
    // still underline or reverse the blank cell.
    if (!bitmap) {
        std::memset(rows, 0, 16);
        return false;
    }
    for (int r = 0; r < 16; ++r) rows[r] = bitmap[r * stride + half];
    return true;
}

void compose_band(std::uint32_t* rgb, int band) {
    static_assert(kBands == kTextRows, "a band is one text row");
    const Video& v = state.video;
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = v.graphics_on ? palette_rgb(v.palette[i]) : 0;
    const int y0 = band * kBandLines;
    for (int y = y0; y < y0 + kBandLines; ++y)
        for (int x = 0; x < kScreenWidth; ++x) rgb[y * kScreenWidth + x] = colours[v.pixels[y][x] & 15];

    for (int cell = band * kTextColumns; cell < (band + 1) * kTextColumns; ++cell) {
        const std::uint8_t attr = state.text.attrs[cell];
        if (!(attr & kAttrVisible)) continue;
        std::uint8_t rows[16];
        text_cell_ink(cell, rows);
        // Blink is drawn in its "on" phase: a still picture.
        if (attr & kAttrUnderline) rows[15] = 0xFF;
        if (attr & kAttrVerticalLine)
            for (auto& row : rows) row |= 0x80;
        // Reversal comes last, so an underline or vertical line becomes a gap in the filled cell.
        if (attr & kAttrReverse)
            for (auto& row : rows) row = ~row;
        const std::uint32_t ink = text_colour_rgb(attr >> 5);
        const int x0 = (cell % kTextColumns) * 8;
        // Only set bits are stored; elsewhere the graphics stay visible.
        for (int r = 0; r < 16; ++r) {
            std::uint32_t* line = rgb + (y0 + r) * kScreenWidth + x0;
            for (int b = 0; b < 8; ++b)
                if (rows[r] & (0x80 >> b)) line[b] = ink;
        }
    }
}

void compose(std::uint32_t* rgb) {
    for (int band = 0; band < kBands; ++band) compose_band(rgb, band);
}

}  // namespace machine
