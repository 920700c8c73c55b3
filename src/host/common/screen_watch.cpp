/*
 * Keeps a copy of what composing a frame reads and reports which bands differ from it. The checks
 * run from cheapest to dearest: the machine's write counter, then the state shared by the whole
 * screen, then each band's own pixels and text row. Wherever a difference turns up the copy is
 * refreshed, so the next look compares with what was last reported.
 */
#include "host/common/screen_watch.h"

#include <cstring>

namespace host {

static_assert(machine::kBands <= 32, "one bit per band");

namespace {

// Every band is looked at every retrace. The browser build's C library
// compares a byte at a time, so there the bytes go eight at a time.
bool same(const void* a, const void* b, std::size_t n) {
#ifdef __EMSCRIPTEN__
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
#else
    return std::memcmp(a, b, n) == 0;
#endif
}

}  // namespace

// Compares and copies take their lengths from these arrays, so element types and dimensions must
// match the machine's own.
struct ScreenWatch::Copy {
    std::uint8_t pixels[machine::kScreenHeight][machine::kScreenWidth];
    std::uint16_t chars[machine::kTextCells];
    std::uint8_t attrs[machine::kTextCells];
    std::uint8_t palette[16][3];
    bool graphics_on;
    std::uint8_t glyphs[machine::kUserGlyphs * machine::kGlyphBytes];
};

ScreenWatch::ScreenWatch() : copy_(std::make_unique<Copy>()) {}
// Defined here because destroying the unique_ptr needs Copy to be a complete type.
ScreenWatch::~ScreenWatch() = default;

std::uint32_t ScreenWatch::changed_bands() {
    // Nothing wrote since the last look: nothing to compare.
    const std::uint64_t writes = machine::video_writes();
    // Without the valid_ test, a look after forget() would return 0 whenever nothing had been
    // written since.
    if (valid_ && writes == writes_seen_) return 0;
    writes_seen_ = writes;
    Copy& c = *copy_;
    const machine::Video& v = machine::video_view();
    const machine::TextScreen& t = machine::text_screen_view();
    const std::uint8_t* glyphs = machine::user_glyph_view(0);
    std::uint32_t changed = 0;
    if (!valid_ || !same(c.palette, v.palette, sizeof c.palette) || c.graphics_on != v.graphics_on ||
        !same(c.glyphs, glyphs, sizeof c.glyphs)) {
        std::memcpy(c.palette, v.palette, sizeof c.palette);
        c.graphics_on = v.graphics_on;
        std::memcpy(c.glyphs, glyphs, sizeof c.glyphs);
        changed = kAllBands;
    }
    constexpr int kCells = machine::kTextColumns;
    constexpr std::size_t kBandBytes = std::size_t(machine::kScreenWidth) * machine::kBandLines;
    for (int band = 0; band < machine::kBands; ++band) {
        const int y0 = band * machine::kBandLines;
        const int cell0 = band * kCells;
        // A bit already set by the shared state skips the compares, but the band is still copied
        // below.
        const bool band_changed = (changed >> band & 1) || !same(c.pixels[y0], v.pixels[y0], kBandBytes) ||
                                  !same(&c.chars[cell0], &t.chars[cell0], kCells * sizeof c.chars[0]) ||
                                  !same(&c.attrs[cell0], &t.attrs[cell0], kCells);
        if (!band_changed) continue;
        std::memcpy(c.pixels[y0], v.pixels[y0], kBandBytes);
        std::memcpy(&c.chars[cell0], &t.chars[cell0], kCells * sizeof c.chars[0]);
        std::memcpy(&c.attrs[cell0], &t.attrs[cell0], kCells);
        changed |= 1u << band;
    }
    // Set only once every band has been compared or copied, so the copy is whole from here on.
    valid_ = true;
    return changed;
}

}  // namespace host
