// bfnt_to_png IN OUT.png [--columns N]
//
// Draws every pattern or glyph of a BFNT file onto one indexed PNG sheet,
// left to right and top to bottom, N to a row (16 unless told): the art can
// then be edited in a paint program and compiled back with
// pattern_compiler. Patterns keep their colour indices, the transparent
// colour included; glyphs are index 1 (ink) on 0.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "display/bfnt.h"
#include "machine/video.h"
#include "media/png_file.h"
#include "shell/game_palette.h"

namespace {

// Larger sheets than this are no picture anyone can edit.
constexpr std::size_t kMaxSheetPixels = std::size_t(1) << 28;

// Ends the process with status 1 on the spot, so the code after a failed check can count on the
// check having held.
[[noreturn]] void fail(const std::string& message) {
    std::cerr << "bfnt_to_png: " << message << "\n";
    std::exit(1);
}

// A short read counts as failure. A size of 0 succeeds, which lets a file without an extension
// area through.
bool read_exact(std::ifstream& in, std::uint8_t* buffer, std::size_t size) {
    in.read(reinterpret_cast<char*>(buffer), std::streamsize(size));
    return std::size_t(in.gcount()) == size;
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, output;
    int columns = 16;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--columns" && i + 1 < argc) {
            columns = std::atoi(argv[++i]);
            // atoi gives 0 for text that is no number, so the lower bound refuses that as well.
            if (columns < 1 || columns > 4096) fail("--columns wants a number 1..4096");
        } else if (input.empty()) {
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            fail("usage: bfnt_to_png IN OUT.png [--columns N]");
        }
    }
    // The output name is filled only after the input name, so this one test covers both.
    if (output.empty()) fail("usage: bfnt_to_png IN OUT.png [--columns N]");

    std::ifstream in(input, std::ios::binary);
    if (!in) fail(input + ": cannot open");
    // The file is read front to back without seeking: header, extension area, palette block, then
    // the patterns. Each part that is present has to be read in full, even when its contents are
    // not needed, or the next read starts at the wrong place.
    std::uint8_t raw[bfnt::kHeaderBytes];
    bfnt::Header header;
    if (!read_exact(in, raw, sizeof raw) || !bfnt::header_parse(raw, header)) fail(input + ": not a BFNT file");
    if (!bfnt::pattern_geometry_valid(header))
        fail(input + ": unusable sizes " + std::to_string(header.width) + "x" + std::to_string(header.height) +
             " or codes " + std::to_string(header.first_code) + ".." + std::to_string(header.last_code));
    const int bits = header.bits_per_pixel();
    if (bits != 1 && bits != 4)
        fail(input + ": " + std::to_string(bits) + " bits per pixel; only 1 and 4 are drawn");

    // Only reported at the end; the sheet keeps the pixels of this colour as they are. It stays 0
    // when there is no extension area to scan.
    int transparent = 0;
    std::vector<std::uint8_t> area(header.extension_size);
    if (!read_exact(in, area.data(), area.size())) fail(input + ": ends inside its extension area");
    if (bits == 4 && !area.empty() &&
        bfnt::transparent_colour_scan(area.data(), area.size(), header.first_block_length, transparent) !=
            bfnt::ScanResult::kOk)
        fail(input + ": malformed extension area");

    media::Image sheet;
    if (bits == 1) {
        sheet.palette = {0x000000, 0xFFFFFF};
    } else {
        for (const auto& entry : kGamePalette) sheet.palette.push_back(machine::palette_rgb(entry));
    }
    // A palette block in a glyph file is read and dropped, since the patterns follow it. In a
    // pattern file it replaces the game palette set above.
    if (header.has_palette()) {
        std::uint8_t block[bfnt::kPaletteBytes];
        if (!read_exact(in, block, sizeof block)) fail(input + ": ends inside its palette block");
        if (bits == 4) {
            std::uint8_t table[16][3];
            bfnt::palette_block_read(block, table);
            for (int i = 0; i < 16; ++i) sheet.palette[i] = machine::palette_rgb(table[i]);
        }
    }

    const int count = header.count();
    // A file with fewer patterns than columns gets a narrower sheet. The row count rounds up: 5
    // patterns in 2 columns give (5 + 1) / 2 = 3 rows.
    const int across = std::min(count, columns);
    const int down = (count + across - 1) / across;
    sheet.width = across * header.width;
    sheet.height = down * header.height;
    if (std::size_t(sheet.width) * sheet.height > kMaxSheetPixels)
        fail(input + ": a sheet of " + std::to_string(count) + " patterns would be too large");
    // Cells past the last pattern keep this 0, and pattern_compiler will see them as tiles of
    // their own.
    sheet.indices.assign(std::size_t(sheet.width) * sheet.height, 0);

    const std::size_t row_bytes = std::size_t(header.width) * bits / 8;
    std::vector<std::uint8_t> pattern(row_bytes * header.height);
    for (int n = 0; n < count; ++n) {
        if (!read_exact(in, pattern.data(), pattern.size()))
            fail(input + ": ends inside pattern " + std::to_string(n) + " of " + std::to_string(count));
        // Pattern 4 on a sheet 2 across goes to column 0 of row 2.
        const int x0 = (n % across) * header.width;
        const int y0 = (n / across) * header.height;
        for (int r = 0; r < header.height; ++r) {
            for (int c = 0; c < header.width; ++c) {
                // The leftmost pixel sits in the highest bits. At 4 bits, column 5 is in byte 2,
                // low half; at 1 bit, column 10 is in byte 1, bit 5.
                const std::uint8_t byte = pattern[r * row_bytes + std::size_t(c) * bits / 8];
                const std::uint8_t index = bits == 1 ? (byte >> (7 - c % 8)) & 1
                                                     : (c % 2 == 0 ? byte >> 4 : byte & 0x0F);
                sheet.indices[std::size_t(y0 + r) * sheet.width + x0 + c] = index;
            }
        }
    }

    // The sheet is written only after every pattern has been read, so a file that ends early
    // leaves no partial picture.
    std::string error;
    if (!media::png_write_indexed(output, sheet, &error)) fail(output + ": " + error);
    std::cout << input << ": " << count << (bits == 1 ? " glyphs" : " patterns") << " of " << header.width << "x"
              << header.height << ", " << bits << " bit" << (bits == 1 ? "" : "s") << " per pixel";
    if (bits == 4) std::cout << ", transparent colour " << transparent;
    if (header.has_palette()) std::cout << ", own palette";
    std::cout << "\n";
    return 0;
}
