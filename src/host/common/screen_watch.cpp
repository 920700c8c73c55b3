#include "host/common/screen_watch.h"

#include <cstring>

namespace host {

static_assert(machine::kBands <= 32, "one bit per band");

struct ScreenWatch::Copy {
    std::uint8_t pixels[machine::kScreenHeight][machine::kScreenWidth];
    std::uint16_t chars[machine::kTextCells];
    std::uint8_t attrs[machine::kTextCells];
    std::uint8_t palette[16][3];
    bool graphics_on;
    std::uint8_t glyphs[machine::kUserGlyphs * machine::kGlyphBytes];
};

ScreenWatch::ScreenWatch() : copy_(std::make_unique<Copy>()) {}
ScreenWatch::~ScreenWatch() = default;

std::uint32_t ScreenWatch::changed_bands() {
    Copy& c = *copy_;
    const machine::Video& v = machine::video();
    const machine::TextScreen& t = machine::text_screen();
    const std::uint8_t* glyphs = machine::user_glyph(0);
    std::uint32_t changed = 0;
    if (!valid_ || std::memcmp(c.palette, v.palette, sizeof c.palette) != 0 || c.graphics_on != v.graphics_on ||
        std::memcmp(c.glyphs, glyphs, sizeof c.glyphs) != 0) {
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
        const bool band_changed = (changed >> band & 1) ||
                                  std::memcmp(c.pixels[y0], v.pixels[y0], kBandBytes) != 0 ||
                                  std::memcmp(&c.chars[cell0], &t.chars[cell0], kCells * sizeof c.chars[0]) != 0 ||
                                  std::memcmp(&c.attrs[cell0], &t.attrs[cell0], kCells) != 0;
        if (!band_changed) continue;
        std::memcpy(c.pixels[y0], v.pixels[y0], kBandBytes);
        std::memcpy(&c.chars[cell0], &t.chars[cell0], kCells * sizeof c.chars[0]);
        std::memcpy(&c.attrs[cell0], &t.attrs[cell0], kCells);
        changed |= 1u << band;
    }
    valid_ = true;
    return changed;
}

}  // namespace host
