// pattern_compiler --tile WxH [--palette] [--transparent N] -o OUT IMAGE.png...
//
// Cuts every image into WxH tiles, left to right and top to bottom, images
// in argument order, and writes them as a BFNT pattern file of 4 bits per
// pixel: tile k becomes pattern code k. Indexed PNGs give their index as
// the colour; RGB PNGs must use the game's colours exactly.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "display/bfnt.h"
#include "display/pattern.h"
#include "machine/video.h"
#include "media/png_file.h"
#include "shell/game_palette.h"

namespace {

// Turns PNG sprite sheets into one pattern file, going from arguments to colour indices to packed
// tiles to bytes on disk. The options are checked in full before an image is opened, and they fix
// the tile size that each image must divide into evenly. Pixels become indices 0..15 one image at
// a time, and the tiles of all images collect in one buffer under a running count. The header is
// filled in after that, since it needs the final count. The output file is opened last, so bad
// input ends the run before an existing output is touched.
struct Options {
    int tile_width = 0;
    int tile_height = 0;
    bool palette = false;
    // -1 means the option was not given; parse_int accepts digits only, so a user cannot enter it.
    int transparent = -1;
    std::string output;
    std::vector<std::string> images;
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "pattern_compiler: " << message << "\n";
    std::exit(1);
}

[[noreturn]] void usage() {
    fail("usage: pattern_compiler --tile WxH [--palette] [--transparent N] -o OUT IMAGE.png...");
}

// Takes one to six decimal digits and nothing else, so std::stoi can neither throw nor overflow. A
// sign or space is refused, and value is left alone on failure.
bool parse_int(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return true;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i onto the option's value, so the loop's own ++i then moves past it and the value
        // is not read as an image path.
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (arg == "--tile") {
            const std::string size = next();
            // Splits at the first x: 32x64 gives 32 and 64, while 32x64x2 fails because "64x2" is
            // not all digits.
            const auto x = size.find('x');
            if (x == std::string::npos || !parse_int(size.substr(0, x), o.tile_width) ||
                !parse_int(size.substr(x + 1), o.tile_height))
                fail("--tile wants WxH, e.g. 32x64, not '" + size + "'");
        } else if (arg == "--palette") {
            o.palette = true;
        } else if (arg == "--transparent") {
            const std::string n = next();
            if (!parse_int(n, o.transparent) || o.transparent > 15)
                fail("--transparent wants a colour 0..15, not '" + n + "'");
        } else if (arg == "-o") {
            o.output = next();
        } else if (!arg.empty() && arg[0] == '-') {
            usage();
        } else {
            o.images.push_back(arg);
        }
    }
    if (o.output.empty() || o.images.empty() || o.tile_width == 0) usage();
    // Zero was turned away above, so the width is at least 8 here. A multiple of 8 is also even,
    // which the packing loop in main relies on when it reads pixels in pairs.
    if (o.tile_width % 8 != 0 || o.tile_width > 255 * 8)
        fail("tile width " + std::to_string(o.tile_width) + " is not a multiple of 8 in 8..2040");
    if (o.tile_height < 1 || o.tile_height > 255)
        fail("tile height " + std::to_string(o.tile_height) + " is not in 1..255");
    return o;
}

std::string hex_colour(std::uint32_t rgb) {
    // Exactly enough for '#', six hex digits and the terminating null; the mask keeps it to six
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb & 0xFFFFFF));
    return text;
}

// The colour index 0..15 of every pixel of one image.
std::vector<std::uint8_t> image_colours(const std::string& path, const media::Image& image) {
    std::vector<std::uint8_t> colours(std::size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = std::size_t(y) * image.width + x;
            const std::string where = path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            // An indexed image is taken by number alone: its own palette is not compared with the
            // game's.
            if (!image.indices.empty()) {
                if (image.indices[i] > 15)
                    fail(where + " has palette index " + std::to_string(image.indices[i]) +
                         "; only 0..15 are colours");
                colours[i] = image.indices[i];
                continue;
            }
            int found = -1;
            // Stops at the first match, so if two palette entries had the same RGB the lower index
            // would be used.
            for (int c = 0; c < 16 && found < 0; ++c)
                if (machine::palette_rgb(kGamePalette[c]) == (image.rgb[i] & 0xFFFFFF)) found = c;
            if (found < 0)
                fail(where + " has colour " + hex_colour(image.rgb[i]) + ", which is not in the game palette");
            colours[i] = std::uint8_t(found);
        }
    }
    return colours;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // Two pixels share a byte, so a 32x64 tile takes 1024 bytes.
    const std::size_t tile_bytes = std::size_t(o.tile_width) * o.tile_height / 2;
    std::vector<std::uint8_t> data;
    int tiles = 0;
    for (const std::string& path : o.images) {
        media::Image image;
        std::string error;
        if (!media::png_read(path, image, &error)) fail(path + ": " + error);
        if (image.width % o.tile_width != 0 || image.height % o.tile_height != 0)
            fail(path + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                 " is not a whole number of " + std::to_string(o.tile_width) + "x" + std::to_string(o.tile_height) +
                 " tiles");
        const std::vector<std::uint8_t> colours = image_colours(path, image);
        for (int ty = 0; ty < image.height / o.tile_height; ++ty) {
            for (int tx = 0; tx < image.width / o.tile_width; ++tx) {
                // The count runs on across images, so the limit applies to the whole set and not
                // to each file.
                if (++tiles > kPatternSlots)
                    fail("more than " + std::to_string(kPatternSlots) + " tiles; the game holds no more");
                for (int r = 0; r < o.tile_height; ++r) {
                    const std::size_t row = std::size_t(ty * o.tile_height + r) * image.width;
                    for (int c = 0; c < o.tile_width; c += 2) {
                        // With a 64-pixel-wide image and 32x64 tiles, row 2 of the second tile
                        // starts at 2 * 64 + 32 = 160.
                        const std::size_t i = row + std::size_t(tx) * o.tile_width + c;
                        // The left pixel goes in the high four bits: colours 3 and 10 become 0x3A.
                        data.push_back(std::uint8_t(colours[i] << 4 | colours[i + 1]));
                    }
                }
            }
        }
    }
    if (data.size() != tile_bytes * tiles) fail("internal error: tile data size");

    bfnt::Header header;
    // The flag must agree with the palette block appended below, which depends on the same option.
    header.colour_byte = std::uint8_t(3 | (o.palette ? bfnt::kPaletteFlag : 0));
    header.width = std::uint16_t(o.tile_width);
    header.height = std::uint16_t(o.tile_height);
    header.first_code = 0;
    // The last code is inclusive: three tiles have codes 0..2.
    header.last_code = std::uint16_t(tiles - 1);
    std::vector<std::uint8_t> extension;
    if (o.transparent >= 0) extension = bfnt::transparent_block(o.transparent);
    // Both lengths are the same because the extension holds at most one block; without
    // --transparent both are 0.
    header.extension_size = std::uint16_t(extension.size());
    header.first_block_length = std::uint16_t(extension.size());

    std::vector<std::uint8_t> file(bfnt::kHeaderBytes);
    bfnt::header_write(header, file.data());
    file.insert(file.end(), extension.begin(), extension.end());
    if (o.palette) {
        std::uint8_t block[bfnt::kPaletteBytes];
        bfnt::palette_block_write(kGamePalette, block);
        file.insert(file.end(), block, block + sizeof block);
    }
    file.insert(file.end(), data.begin(), data.end());

    std::ofstream out(o.output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the stream state before
    // it is tested.
    out.close();
    if (!out) {
        std::remove(o.output.c_str());
        fail(o.output + ": cannot write");
    }
    return 0;
}
