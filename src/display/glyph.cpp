/*
 * Loads, saves and restores the user glyphs and draws text and numbers with them on the text
 * screen. A save and a restore work as a pair around a font load, through one shared copy. Each
 * drawn character takes two cells, the left and right halves of a glyph, and cells off the screen
 * are dropped one by one.
 */
#include "display/glyph.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "display/bfnt.h"
#include "display/kit_parts.h"
#include "machine/dos_file.h"
#include "machine/video.h"

namespace {

constexpr int kFontBytes = machine::kUserGlyphs * machine::kGlyphBytes;  // 8192

using display::GlyphSet;
// The copies below use byte offsets into the set, and the font load reads size() bytes, so it must
// have no other size.
static_assert(sizeof(GlyphSet) == kFontBytes);
std::unique_ptr<GlyphSet>& saved() { return display::kit_parts.copies.glyphs; }

void glyphs_write(const std::uint8_t* bytes) {
    for (int n = 0; n < machine::kUserGlyphs; ++n)
        std::memcpy(machine::user_glyph(n), bytes + n * machine::kGlyphBytes, machine::kGlyphBytes);
}

// A colour byte of 0 means one bit per pixel and no palette, as the user glyphs need.
bool font_header_valid(const bfnt::Header& h) {
    return h.colour_byte == 0 && h.width == 16 && h.height == 16 && h.first_code == 0 && h.last_code == 255;
}

// Writes one cell of row y; cells off the row's end are dropped.
void cell_put(int x, int y, std::uint16_t word) {
    if (x < 0 || x >= machine::kTextColumns || y < 0 || y >= machine::kTextRows) return;
    machine::text_screen().chars[y * machine::kTextColumns + x] = word;
}

void attr_put(int x, int y, std::uint8_t attribute) {
    if (x < 0 || x >= machine::kTextColumns || y < 0 || y >= machine::kTextRows) return;
    machine::text_screen().attrs[y * machine::kTextColumns + x] = attribute;
}

void glyph_put(int x, int y, int n) {
    cell_put(x, y, machine::user_glyph_word(n, false));
    cell_put(x + 1, y, machine::user_glyph_word(n, true));
}

}  // namespace

int glyph_font_save() {
    // A copy already held is kept and the save refused, so a second save cannot replace the first
    // glyphs with a loaded font.
    if (saved()) return 0;
    auto copy = std::unique_ptr<GlyphSet>(new (std::nothrow) GlyphSet);
    if (!copy) return 0;
    for (int n = 0; n < machine::kUserGlyphs; ++n)
        std::memcpy(copy->data() + n * machine::kGlyphBytes, machine::user_glyph(n), machine::kGlyphBytes);
    saved() = std::move(copy);
    return 1;
}

int font_file_load(const char* name) {
    const machine::File file = machine::file_open_read(name);
    if (!file) return 0;
    // The file is read here first, so a short or invalid one leaves the current glyphs untouched.
    auto work = std::unique_ptr<GlyphSet>(new (std::nothrow) GlyphSet);
    if (!work) return 0;

    std::uint8_t raw[bfnt::kHeaderBytes];
    bfnt::Header header;
    if (std::fread(raw, 1, sizeof raw, file.get()) != sizeof raw) return 0;
    if (!bfnt::header_parse(raw, header) || !font_header_valid(header)) return 0;
    // Skips the extension area: with a size of 6 the glyphs start at byte 38.
    if (std::fseek(file.get(), long(bfnt::kHeaderBytes) + header.extension_size, SEEK_SET) != 0) return 0;
    if (std::fread(work->data(), 1, work->size(), file.get()) != work->size()) return 0;

    glyphs_write(work->data());
    return 1;
}

int glyph_font_restore() {
    if (!saved()) return 0;
    glyphs_write(saved()->data());
    saved().reset();
    return 1;
}

void glyph_put_string(int x, int y, const char* text, std::uint16_t attribute) {
    if (!text) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int column = x;
    // Byte values serve directly as glyph numbers, 1..255. A negative x still walks the characters
    // left of the screen, which keeps the visible ones in their columns.
    for (; *bytes && column < machine::kTextColumns; ++bytes, column += 2) {
        glyph_put(column, y, *bytes);
        attr_put(column, y, std::uint8_t(attribute));
        attr_put(column + 1, y, std::uint8_t(attribute));
    }
}

void glyph_put_number(int x, int y, std::uint16_t value, int width, std::uint16_t attribute) {
    if (width <= 0) return;
    // Only the cells on the row are visited: a wide number costs no more
    // than the row holds.
    const long long span = 2LL * width;
    for (long long i = std::max(0LL, -(long long)x); i < span && x + i < machine::kTextColumns; ++i)
        attr_put(int(x + i), y, std::uint8_t(attribute));
    static constexpr unsigned kPowers[5] = {1, 10, 100, 1000, 10000};
    // Starts at a digit that may be half visible: for x = -3 it is digit 1, whose right half falls
    // on column 0.
    for (long long d = std::max(0LL, (-(long long)x - 1) / 2); d < width && x + 2 * d < machine::kTextColumns;
         ++d) {
        const long long place = width - 1 - d;  // 0 is the rightmost digit
        // Places from the sixth on print as 0, which also keeps the index inside kPowers. Digits
        // beyond the width are cut from the left: 1234 in width 3 shows 234, and 42 in width 4
        // shows 0042.
        const unsigned digit = place < 5 ? value / kPowers[place] % 10 : 0;
        glyph_put(int(x + 2 * d), y, 0x30 + int(digit));
    }
}
