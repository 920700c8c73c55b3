/*
 * Tells whether the memory behind the picture differs from a flat copy kept since the last look.
 * Each part is compared at its own offset in that copy and written over it when needed, so one
 * pass both answers and prepares the next look.
 */
#include "host/web/screen_watch.h"

#include <cstring>

#include "machine/video.h"

namespace host::web {
namespace {

// Must equal the sum of the sizes changed() passes to part(), or the copy is overrun.
constexpr std::size_t kScreenMemoryBytes =
    sizeof(machine::Video::pixels) + sizeof(machine::Video::palette) + sizeof(machine::Video::graphics_on) +
    sizeof(machine::TextScreen::chars) + sizeof(machine::TextScreen::attrs) +
    std::size_t(machine::kUserGlyphs) * machine::kGlyphBytes;

// Eight bytes at a time: the C library's comparison goes byte by byte in
// WebAssembly, and this runs at every retrace.
bool differ(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return true;
    }
    // The tail under eight bytes: for size 13, one word and then 5 bytes.
    return std::memcmp(a + i, b + i, size - i) != 0;
}

}  // namespace

bool ScreenWatch::changed() {
    // Read before the resize, which leaves the copy non-empty for good.
    bool changed = copy_.empty();
    copy_.resize(kScreenMemoryBytes);
    std::uint8_t* copy = copy_.data();
    const auto part = [&](const void* data, std::size_t size) {
        // After the first difference the later parts are copied uncompared; stopping there would
        // leave them stale and could report the same change again.
        if (changed || differ(copy, static_cast<const std::uint8_t*>(data), size)) {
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
