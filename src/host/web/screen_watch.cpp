#include "host/web/screen_watch.h"

#include <cstring>

#include "machine/video.h"

namespace host::web {
namespace {

constexpr std::size_t kScreenMemoryBytes =
    sizeof(machine::Video::pixels) + sizeof(machine::Video::palette) + sizeof(machine::Video::graphics_on) +
    sizeof(machine::TextScreen::chars) + sizeof(machine::TextScreen::attrs) +
    std::size_t(machine::kUserGlyphs) * machine::kGlyphBytes;

}  // namespace

bool ScreenWatch::changed() {
    bool changed = copy_.empty();
    copy_.resize(kScreenMemoryBytes);
    std::uint8_t* copy = copy_.data();
    const auto part = [&](const void* data, std::size_t size) {
        if (changed || std::memcmp(copy, data, size) != 0) {
            std::memcpy(copy, data, size);
            changed = true;
        }
        copy += size;
    };
    const machine::Video& v = machine::video();
    part(v.pixels, sizeof v.pixels);
    part(v.palette, sizeof v.palette);
    part(&v.graphics_on, sizeof v.graphics_on);
    const machine::TextScreen& t = machine::text_screen();
    part(t.chars, sizeof t.chars);
    part(t.attrs, sizeof t.attrs);
    part(machine::user_glyph(0), std::size_t(machine::kUserGlyphs) * machine::kGlyphBytes);
    return changed;
}

}  // namespace host::web
