// The BFNT container shared by pattern files and glyph font files: the
// 32-byte header and the extension area's block chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bfnt {

constexpr int kHeaderBytes = 32;
constexpr int kPaletteBytes = 48;
constexpr std::uint8_t kMagic[5] = {'B', 'F', 'N', 'T', 0x1A};
constexpr std::uint8_t kPaletteFlag = 0x80;
constexpr std::uint8_t kTransparentBlock = 0x10;
// The smallest block that holds a type byte and the next block's length.
constexpr int kMinBlockBytes = 4;

struct Header {
    std::uint8_t colour_byte = 0;
    std::uint16_t width = 0;   // pixels
    std::uint16_t height = 0;  // lines
    std::uint16_t first_code = 0;
    std::uint16_t last_code = 0;
    std::uint16_t extension_size = 0;
    std::uint16_t first_block_length = 0;

    bool has_palette() const { return (colour_byte & kPaletteFlag) != 0; }
    int bits_per_pixel() const { return (colour_byte & 0x7F) + 1; }
    int count() const { return int(last_code) - int(first_code) + 1; }
};

inline std::uint16_t word_at(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline void put_word(std::uint8_t* p, std::uint16_t value) {
    p[0] = std::uint8_t(value & 0xFF);
    p[1] = std::uint8_t(value >> 8);
}

// False when the magic is not "BFNT" 0x1A.
bool header_parse(const std::uint8_t bytes[kHeaderBytes], Header& header);
void header_write(const Header& header, std::uint8_t bytes[kHeaderBytes]);

// Whether a pattern header describes patterns the slots can hold: codes in
// order, width a non-zero multiple of 8 of at most 255 byte columns, height
// 1..255.
bool pattern_geometry_valid(const Header& header);

enum class ScanResult { kOk, kMalformed };

// Walks the extension area's block chain and finds the transparent colour
// (0 when no block names one). Malformed: a block shorter than 4 bytes, or
// a transparent-colour block cut off by the end of the area.
ScanResult transparent_colour_scan(const std::uint8_t* area, std::size_t size, std::uint16_t first_block_length,
                                   int& colour);

// An extension area of one transparent-colour block naming `colour`.
std::vector<std::uint8_t> transparent_block(int colour);

// The palette block: 16 entries of blue, red, green, 0..255 each, of which
// the palette table (red, green, blue, 0..15) keeps the high four bits.
void palette_block_read(const std::uint8_t block[kPaletteBytes], std::uint8_t table[16][3]);
// A palette table as a palette block, each component at its screen level.
void palette_block_write(const std::uint8_t table[16][3], std::uint8_t block[kPaletteBytes]);

}  // namespace bfnt
