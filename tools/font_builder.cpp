// font_builder UNIFONT_HEX OUT.FNT
//
// Builds the game's glyph font: a BFNT file of 256 glyphs of 16x16 (codes
// 0..255, one bit per pixel). Codes 0x21..0x7E are GNU Unifont's full-width
// forms U+FF01..U+FF5E, emboldened so the lettering reads well over the
// playfield's green; every other glyph (0x20 included) is blank.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "display/bfnt.h"

namespace {

constexpr int kGlyphs = 256;
constexpr int kGlyphBytes = 32;
constexpr unsigned kFullwidthFirst = 0xFF01;  // for code 0x21

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "font_builder: " << message << "\n";
    std::exit(1);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Sixteen rows of 16 bits, or false when the hex is not an 8x16 or 16x16
// glyph (narrow glyphs are centred).
bool glyph_rows(const std::string& hex, std::uint16_t rows[16]) {
    if (hex.size() != 32 && hex.size() != 64) return false;
    const int digits = int(hex.size()) / 16;
    for (int r = 0; r < 16; ++r) {
        unsigned row = 0;
        for (int d = 0; d < digits; ++d) {
            const int v = hex_value(hex[r * digits + d]);
            if (v < 0) return false;
            row = row << 4 | unsigned(v);
        }
        rows[r] = std::uint16_t(digits == 2 ? row << 4 : row);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: font_builder UNIFONT_HEX OUT.FNT");
    std::ifstream in(argv[1]);
    if (!in) fail(std::string(argv[1]) + ": cannot open");
    std::map<unsigned, std::string> wanted;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || colon > 6) continue;
        const unsigned code = unsigned(std::strtoul(line.substr(0, colon).c_str(), nullptr, 16));
        if (code >= kFullwidthFirst && code < kFullwidthFirst + 0x5E) {
            std::string hex = line.substr(colon + 1);
            while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
            wanted[code] = hex;
        }
    }

    std::vector<std::uint8_t> glyphs(kGlyphs * kGlyphBytes, 0);
    for (int code = 0x21; code <= 0x7E; ++code) {
        const unsigned unicode = kFullwidthFirst + unsigned(code - 0x21);
        const auto found = wanted.find(unicode);
        std::uint16_t rows[16];
        if (found == wanted.end() || !glyph_rows(found->second, rows)) {
            char name[8];
            std::snprintf(name, sizeof name, "%04X", unicode);
            fail(std::string(argv[1]) + ": no usable glyph for U+" + name);
        }
        for (int r = 0; r < 16; ++r) {
            // Every stroke one pixel wider to the right.
            const std::uint16_t bold = std::uint16_t(rows[r] | rows[r] >> 1);
            glyphs[code * kGlyphBytes + 2 * r] = std::uint8_t(bold >> 8);
            glyphs[code * kGlyphBytes + 2 * r + 1] = std::uint8_t(bold & 0xFF);
        }
    }

    bfnt::Header header;
    header.colour_byte = 0;
    header.width = 16;
    header.height = 16;
    header.first_code = 0;
    header.last_code = kGlyphs - 1;
    std::uint8_t raw[bfnt::kHeaderBytes];
    bfnt::header_write(header, raw);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(raw), sizeof raw);
    out.write(reinterpret_cast<const char*>(glyphs.data()), std::streamsize(glyphs.size()));
    out.close();
    if (!out) {
        std::remove(argv[2]);
        fail(std::string(argv[2]) + ": cannot write");
    }
    return 0;
}
