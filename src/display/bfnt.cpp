/*
 * Converts BFNT headers, extension areas and palette blocks between file bytes and values, using
 * only buffers the caller supplies. Parsing a header checks the magic alone, so
 * pattern_geometry_valid is a separate step before sizes and codes are relied on. The parsed first
 * block length is where the colour scan starts its walk.
 */
#include "display/bfnt.h"

#include <cstring>

#include "machine/video.h"

namespace bfnt {

// On a wrong magic the header is left as it was. Bytes without a field are not kept, so parsing
// and writing back zeroes them.
bool header_parse(const std::uint8_t bytes[kHeaderBytes], Header& header) {
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
    header.colour_byte = bytes[5];
    header.width = word_at(bytes + 8);
    header.height = word_at(bytes + 10);
    header.first_code = word_at(bytes + 12);
    header.last_code = word_at(bytes + 14);
    header.extension_size = word_at(bytes + 28);
    header.first_block_length = word_at(bytes + 30);
    return true;
}

void header_write(const Header& header, std::uint8_t bytes[kHeaderBytes]) {
    std::memset(bytes, 0, kHeaderBytes);
    std::memcpy(bytes, kMagic, sizeof kMagic);
    bytes[5] = header.colour_byte;
    put_word(bytes + 8, header.width);
    put_word(bytes + 10, header.height);
    put_word(bytes + 12, header.first_code);
    put_word(bytes + 14, header.last_code);
    put_word(bytes + 28, header.extension_size);
    put_word(bytes + 30, header.extension_size ? header.first_block_length : 0);
}

bool pattern_geometry_valid(const Header& header) {
    return header.last_code >= header.first_code && header.width != 0 && header.width % 8 == 0 &&
           header.width / 8 <= 255 && header.height >= 1 && header.height <= 255;
}

ScanResult transparent_colour_scan(const std::uint8_t* area, std::size_t size, std::uint16_t first_block_length,
                                   int& colour) {
    colour = 0;
    std::size_t offset = 0;
    std::size_t length = first_block_length;
    // Every block is at least 4 bytes long, so the walk ends within the area.
    while (offset < size) {
        // A shorter length, including a first length of 0 in a non-empty area, leaves no room for
        // the type byte and the next-length word.
        if (length < kMinBlockBytes) return ScanResult::kMalformed;
        if (area[offset] == kTransparentBlock) {
            if (offset + 3 >= size) return ScanResult::kMalformed;
            colour = area[offset + 3] & 0x0F;
            return ScanResult::kOk;
        }
        // A block reaching the end of the area closes the chain without its last word being read.
        // Otherwise its last two bytes give the next block's length: offsets 4 and 5 for a first
        // block of 6 bytes.
        if (offset + length >= size) return ScanResult::kOk;
        const std::size_t next = word_at(area + offset + length - 2);
        if (next == 0) return ScanResult::kOk;
        offset += length;
        length = next;
    }
    return ScanResult::kOk;
}

std::vector<std::uint8_t> transparent_block(int colour) {
    // Type, two unused bytes, the colour, then the next length (none).
    return {kTransparentBlock, 0, 0, std::uint8_t(colour & 0x0F), 0, 0};
}

void palette_block_read(const std::uint8_t block[kPaletteBytes], std::uint8_t table[16][3]) {
    // Entry 1 takes blue, red and green from bytes 3, 4 and 5; a byte of 0xF7 becomes 15.
    for (int i = 0; i < 16; ++i) {
        table[i][0] = block[3 * i + 1] >> 4;
        table[i][1] = block[3 * i + 2] >> 4;
        table[i][2] = block[3 * i] >> 4;
    }
}

void palette_block_write(const std::uint8_t table[16][3], std::uint8_t block[kPaletteBytes]) {
    for (int i = 0; i < 16; ++i) {
        block[3 * i] = machine::palette_level(table[i][2]);
        block[3 * i + 1] = machine::palette_level(table[i][0]);
        block[3 * i + 2] = machine::palette_level(table[i][1]);
    }
}

}  // namespace bfnt
