/*
 * Reads pattern files into a table of slots and paints slots and boxes onto the page, one byte per
 * pixel. A load unpacks each pattern to colour indices once, so drawing only has to copy or fill.
 * pattern_put and box_fill write through fill_span with a shared mode and colour, while
 * pattern_put_opaque writes pixels directly and ignores both. box_fill needs grcg_set_color first,
 * and pattern_put leaves the mode off, so the colour must be set again after it.
 */
#include "display/pattern.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "display/bfnt.h"
#include "display/drawing_state.h"
#include "display/graphics.h"
#include "display/kit_parts.h"
#include "machine/dos_file.h"
#include "machine/video.h"

namespace {

using Slot = display::PatternSlot;
std::vector<Slot>& slots() { return display::kit_parts.drawing.slots; }
display::Fill& fill() { return display::kit_parts.drawing.fill; }

constexpr int kClipLeft = 0;
constexpr int kClipTop = 0;
constexpr int kClipRight = machine::kScreenWidth - 1;
constexpr int kClipBottom = machine::kScreenHeight - 1;

bool read_exact(std::FILE* f, void* buffer, std::size_t size) { return std::fread(buffer, 1, size, f) == size; }

// Gives null for a number outside the slots in use. The pointer holds only until the table is
// emptied or replaced.
const Slot* slot_at(int slot) {
    if (slot < 0 || slot >= int(slots().size())) return nullptr;
    return &slots()[slot];
}

// Does no clipping: callers pass a line on the page and x1 <= x2, both inside it. The low four
// mode bits name the planes to keep: mode 0xC1 with colour 15 writes 14 and leaves bit 0 of each
// pixel alone.
void fill_span(int y, int x1, int x2) {
    auto& row = machine::video().pixels[y];
    const std::uint8_t keep = fill().mode & 0x0F;
    const std::uint8_t colour = fill().colour & ~keep & 0x0F;
    // All four planes written (mode 0xC0, the game's only mode): a plain fill().
    if (keep == 0) {
        std::memset(&row[x1], colour, std::size_t(x2 - x1 + 1));
        return;
    }
    for (int x = x1; x <= x2; ++x) row[x] = std::uint8_t((row[x] & keep) | colour);
}

// Registers one pattern read from a file (bad_alloc when memory runs out).
void slot_register(int width, int height, const std::vector<std::uint8_t>& packed, int transparent) {
    Slot slot;
    slot.width = width;
    slot.height = height;
    slot.pixels.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < slot.pixels.size(); ++i) {
        // Two pixels share a byte, high nibble first: 0x3A gives colours 3 and 10.
        const std::uint8_t byte = packed[i / 2];
        std::uint8_t colour = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
        // pattern_put skips colour 0, so the file's transparent colour is folded into it here; a
        // transparent colour of 0 needs no change.
        if (transparent != 0 && colour == transparent) colour = 0;
        slot.pixels[i] = colour;
    }
    slots().push_back(std::move(slot));
}

// Follows the order of the file: header, optional extension, optional palette, then the patterns.
// Slots and palette entries stored before a failure stay stored.
std::int16_t load(std::FILE* f) {
    std::uint8_t raw[bfnt::kHeaderBytes];
    bfnt::Header header;
    if (!read_exact(f, raw, sizeof raw) || !bfnt::header_parse(raw, header)) return kPatternUnusable;
    if (!bfnt::pattern_geometry_valid(header)) return kPatternUnusable;

    int transparent = 0;
    if (header.extension_size != 0) {
        // At most 64 KiB: the size is a 16-bit field.
        std::vector<std::uint8_t> area(header.extension_size);
        if (!read_exact(f, area.data(), area.size())) return kPatternUnusable;
        if (bfnt::transparent_colour_scan(area.data(), area.size(), header.first_block_length, transparent) !=
            bfnt::ScanResult::kOk)
            return kPatternUnusable;
    }

    if (header.has_palette()) {
        std::uint8_t block[bfnt::kPaletteBytes];
        if (!read_exact(f, block, sizeof block)) return kPatternUnusable;
        // Only the table changes here; the hardware keeps its colours until palette_show.
        bfnt::palette_block_read(block, kit.palette_table);
    }

    const int count = header.count();
    // One pattern's bytes at a time (at most 255 * 8 * 255 / 2), so a file
    // claiming more than it holds costs no more memory than it has.
    std::vector<std::uint8_t> packed(std::size_t(header.width) * header.height / 2);
    for (int n = 0; n < count; ++n) {
        if (!read_exact(f, packed.data(), packed.size())) return kPatternUnusable;
        if (int(slots().size()) >= kPatternSlots) return kPatternTooMany;
        slot_register(header.width, header.height, packed, transparent);
    }
    return std::int16_t(count);
}

}  // namespace

namespace display {
void drawing_state_reset() { fill() = Fill{}; }
}  // namespace display

std::int16_t pattern_file_load(const char* name) {
    const machine::File file = machine::file_open_read(name);
    if (!file) return kPatternCannotOpen;
    // Room for all the slots is taken up front, so push_back in load does not have to move the
    // table. kit_reset replaces the table and may drop that room, hence the test at each load.
    if (slots().capacity() < std::size_t(kPatternSlots)) {
        try {
            slots().reserve(kPatternSlots);
        } catch (const std::bad_alloc&) {
            return kPatternOutOfMemory;
        }
    }
    try {
        return load(file.get());
    } catch (const std::bad_alloc&) {
        return kPatternOutOfMemory;
    }
}

void pattern_put(int x, int y, int slot_number, int scale) {
    const Slot* slot = slot_at(slot_number);
    if (slot && scale >= 1) {
        display::graphics_drawn();
        for (int r = 0; r < slot->height; ++r) {
            // Worked out in 64 bits so that a large scale cannot overflow before clipping. At y =
            // -4 and scale 3, row 1 covers lines -1..1 and is cut to 0..1.
            const long long top = (long long)y + (long long)r * scale;
            const long long bottom = top + scale - 1;
            if (bottom < kClipTop || top > kClipBottom) continue;
            const int y1 = int(std::max<long long>(top, kClipTop));
            const int y2 = int(std::min<long long>(bottom, kClipBottom));
            const std::uint8_t* source = &slot->pixels[std::size_t(r) * slot->width];
            // A run of one colour is one span per line: the same pixels as
            // drawing its magnified pixels one by one, in far fewer fills.
            for (int c = 0; c < slot->width;) {
                const std::uint8_t colour = source[c];
                int end = c + 1;
                while (end < slot->width && source[end] == colour) ++end;
                const int first = c;
                c = end;
                if (colour == 0) continue;
                // A run over source columns 3 and 4 has first 3 and end 5; at x = 10 and scale 2
                // it covers pixels 16..19.
                const long long left = (long long)x + (long long)first * scale;
                const long long right = (long long)x + (long long)end * scale - 1;
                if (right < kClipLeft || left > kClipRight) continue;
                const int x1 = int(std::max<long long>(left, kClipLeft));
                const int x2 = int(std::min<long long>(right, kClipRight));
                grcg_set_color(0xC0, colour);
                for (int line = y1; line <= y2; ++line) fill_span(line, x1, x2);
            }
        }
    }
    // Also reached for a bad slot or scale, so the mode is off after every call.
    grcg_off();
}

// Writes each pixel of the slot that lands on the page, colour 0 included. x = 13 starts at column
// 8; x = -3 starts at -8, which leaves the first eight columns of the slot off the page.
void pattern_put_opaque(int x, int y, int slot_number) {
    const Slot* slot = slot_at(slot_number);
    if (!slot) return;
    display::graphics_drawn();
    // Rounded down to the byte column, also for negative x.
    const int left = x & ~7;
    auto& pixels = machine::video().pixels;
    for (int r = 0; r < slot->height; ++r) {
        const int line = y + r;
        if (line < 0 || line >= machine::kScreenHeight) continue;
        for (int c = 0; c < slot->width; ++c) {
            const int column = left + c;
            if (column < 0 || column >= machine::kScreenWidth) continue;
            pixels[line][column] = slot->pixels[std::size_t(r) * slot->width + c];
        }
    }
}

void grcg_set_color(int mode, int colour) {
    fill().mode = std::uint8_t(mode);
    fill().colour = std::uint8_t(colour & 0x0F);
}

// The colour is kept, but box_fill tests bit 7 of the mode and paints nothing until grcg_set_color
// sets it again.
void grcg_off() { fill().mode = 0; }

void box_fill(int x1, int y1, int x2, int y2) {
    // Without the fill() colour a fill() has nothing to write.
    if (!(fill().mode & 0x80)) return;
    if (x2 < x1) return;
    const int line_first = std::max(y1, kClipTop);
    const int line_last = std::min(y2, kClipBottom);
    if (line_first > line_last) return;
    // Columns beyond video memory are dropped rather than written.
    const int column_first = std::max(x1, 0);
    const int column_last = std::min(x2, machine::kScreenWidth / 8 - 1);
    if (column_first > column_last) return;
    // Counted only once clipping has left something to fill.
    display::graphics_drawn();
    // Columns count bytes of eight pixels: columns 2..3 fill pixels 16..31.
    for (int line = line_first; line <= line_last; ++line) fill_span(line, column_first * 8, column_last * 8 + 7);
}

int pattern_slot_count() { return int(slots().size()); }

void pattern_slots_reset() { slots().clear(); }
