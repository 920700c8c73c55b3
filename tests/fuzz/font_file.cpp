// font_file_load on any bytes: 1 only with all 256 glyphs taken from the
// file, 0 with the user-defined characters exactly as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "display/glyph.h"
#include "fuzz/fuzz_input.h"
#include "machine/clock.h"
#include "machine/video.h"

namespace {

constexpr std::size_t kGlyphSetBytes = machine::kUserGlyphs * machine::kGlyphBytes;

void glyphs_copy(std::uint8_t* out) {
    for (int n = 0; n < machine::kUserGlyphs; ++n)
        std::memcpy(out + n * machine::kGlyphBytes, machine::user_glyph(n), machine::kGlyphBytes);
}

// A pattern no file is likely to hold, so a load that changed nothing shows.
void glyphs_mark() {
    for (int n = 0; n < machine::kUserGlyphs; ++n)
        std::memset(machine::user_glyph(n), 0xA5 ^ n, machine::kGlyphBytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    static std::uint8_t before[kGlyphSetBytes];
    static std::uint8_t after[kGlyphSetBytes];
    const char* name = file.hold(data, size);

    glyphs_mark();
    glyphs_copy(before);
    const int result = font_file_load(name);
    glyphs_copy(after);

    if (result == 0) {
        if (std::memcmp(before, after, kGlyphSetBytes) != 0)
            fuzz::fail("a failed load changed the user-defined characters");
    } else if (result == 1) {
        // The glyph data sits at 32 + the extension size.
        if (size < 32) fuzz::fail("loaded without a header");
        const std::size_t start = 32 + std::size_t(data[28] | (data[29] << 8));
        if (size < start + kGlyphSetBytes) fuzz::fail("loaded from a file too short");
        if (std::memcmp(after, data + start, kGlyphSetBytes) != 0)
            fuzz::fail("loaded glyphs differ from the file's");
    } else {
        fuzz::fail("result neither 0 nor 1");
    }

    // Glyph text over every code still writes only inside the text screen.
    char all[129];
    for (int i = 0; i < 128; ++i) all[i] = char(128 + i);
    all[128] = 0;
    glyph_put_string(0, 23, all, 0xE1);
    glyph_put_number(70, 24, 65535, 5, 0x81);
    return 0;
}
