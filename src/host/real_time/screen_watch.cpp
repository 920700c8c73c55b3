/*
 * Keeps a private copy of what composing a frame reads and compares it with the machine's present
 * state. The write counter is tried first; then the inputs shared by the whole screen, then each
 * band's pixels and text cells. Whatever differs is copied over at once, so a change is reported
 * by one look only and the next compares against the state just seen.
 */
#include "host/real_time/screen_watch.h"

#include <cstring>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace host {

static_assert(machine::kBands <= 32, "one bit per band");

namespace {

// Every band is looked at every retrace the screen was written. The browser
// build's C library compares a byte at a time, so there the bytes go
// sixty-four at a time, in WebAssembly's 128-bit lanes.
bool same(const void* a, const void* b, std::size_t n) {
#ifdef __wasm_simd128__
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        v128_t differ = wasm_v128_xor(wasm_v128_load(p + i), wasm_v128_load(q + i));
        // Differing bits of all four lanes are gathered into one, so each 64 bytes cost a single
        // test and branch.
        for (std::size_t k = 16; k < 64; k += 16)
            differ = wasm_v128_or(differ, wasm_v128_xor(wasm_v128_load(p + i + k), wasm_v128_load(q + i + k)));
        if (wasm_v128_any_true(differ)) return false;
    }
    // The tail of fewer than 64 bytes; a row of attributes may be mostly this.
    for (; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
#else
    return std::memcmp(a, b, n) == 0;
#endif
}

}  // namespace

struct ScreenWatch::Copy {
    std::uint8_t pixels[machine::kScreenHeight][machine::kScreenWidth];
    std::uint16_t chars[machine::kTextCells];
    std::uint8_t attrs[machine::kTextCells];
    std::uint8_t palette[16][3];
    bool graphics_on;
    std::uint8_t glyphs[machine::kUserGlyphs * machine::kGlyphBytes];
};

ScreenWatch::ScreenWatch() : copy_(std::make_unique<Copy>()) {}
// Defined here, where Copy is complete, as unique_ptr needs that to delete it.
ScreenWatch::~ScreenWatch() = default;

std::uint32_t ScreenWatch::changed_bands() {
    // Nothing wrote since the last look: nothing to compare.
    const std::uint64_t writes = machine::video_writes();
    if (valid_ && writes == writes_seen_) return 0;
    writes_seen_ = writes;
    Copy& c = *copy_;
    const machine::Video& v = machine::video_view();
    const machine::TextScreen& t = machine::text_screen_view();
    const std::uint8_t* glyphs = machine::user_glyph_view(0);
    std::uint32_t changed = 0;
    // Without a valid copy the comparisons are skipped and every band is marked, which also makes
    // the loop below refill the whole copy.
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
        // A band already marked skips its comparisons but is still copied below; otherwise the
        // next look would report it again. Lengths are in bytes, hence the element size for
        // `chars`, whose cells take two each.
        const bool band_changed = (changed >> band & 1) || !same(c.pixels[y0], v.pixels[y0], kBandBytes) ||
                                  !same(&c.chars[cell0], &t.chars[cell0], kCells * sizeof c.chars[0]) ||
                                  !same(&c.attrs[cell0], &t.attrs[cell0], kCells);
        if (!band_changed) continue;
        std::memcpy(c.pixels[y0], v.pixels[y0], kBandBytes);
        std::memcpy(&c.chars[cell0], &t.chars[cell0], kCells * sizeof c.chars[0]);
        std::memcpy(&c.attrs[cell0], &t.attrs[cell0], kCells);
        changed |= 1u << band;
    }
    // Set only once the whole copy is filled; until then the write counter alone must not end a
    // look early.
    valid_ = true;
    return changed;
}

}  // namespace host
