// The art tools as the build runs them: PNG -> pattern file -> PNG, and
// the game's glyph font.
#include <cstdlib>

#include "display/kit_fixture.h"
#include "machine/video.h"
#include "media/png_file.h"
#include "shell/game_palette.h"
#include "support/folders.h"
#include "support/launch.h"

namespace kit_test {
namespace {

// Runs the built art tools as separate processes and checks their results from outside, by exit
// status, error text and the files they write. Test images are made in memory and written as PNG
// into the test's folder, then compiled to a pattern file. That file is loaded and drawn through
// the kit, or turned back into a PNG sheet and compared pixel by pixel. Each later step reads a
// file an earlier one wrote, so the status of a run is asserted before its output is used.
class Tools : public KitTest {
protected:
    static std::string tool(const char* name) { return std::string(QUINDEL_BUILD_DIR) + "/" + name; }
    test_support::Outcome run(const char* name, const std::vector<std::string>& args) {
        return test_support::launch(test_support::Launch(tool(name), args, folder_->path()));
    }
    // The index moves by 7 or 8 for each pixel to the right and by 3 for each row down, modulo 16,
    // so neighbours always differ and a shifted or swapped tile shows up. At x = 5, y = 1 it is
    // (35 + 3 + 1) % 16 = 7.
    static media::Image indexed_image(int width, int height) {
        media::Image image;
        image.width = width;
        image.height = height;
        for (const auto& entry : kGamePalette) image.palette.push_back(machine::palette_rgb(entry));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.indices.push_back(std::uint8_t((x * 7 + y * 3 + x / 5) % 16));
        return image;
    }
};

TEST_F(Tools, PngToPatternFileToPngGivesTheSamePixels) {
    const media::Image first = indexed_image(64, 128);
    const media::Image second = indexed_image(32, 64);
    ASSERT_TRUE(media::png_write_indexed(path("a.png"), first));
    ASSERT_TRUE(media::png_write_indexed(path("b.png"), second));
    // Tiles are numbered across both inputs: the 64x128 image gives tiles 0 to 3 and the 32x64
    // image gives tile 4.
    const auto compiled = run("pattern_compiler", {"--tile", "32x64", "--palette", "--transparent", "13", "-o",
                                                   path("art.C32"), path("a.png"), path("b.png")});
    ASSERT_EQ(compiled.status, 0) << compiled.err;

    // The kit loads it: five tiles, the game palette, colour 13 transparent.
    EXPECT_EQ(pattern_file_load(path("art.C32").c_str()), 5);
    EXPECT_EQ(kit.palette_table[13][0], 8);
    pattern_put_opaque(0, 0, 4);  // tile 4: the second image
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            // Colour 13 is expected as 0 on the screen, even with the opaque put.
            const int k = second.indices[y * 32 + x];
            ASSERT_EQ(pixel(x, y), k == 13 ? 0 : k) << x << "," << y;
        }

    // Two columns match the two tiles across the first image, so its four tiles land where they
    // came from. Five tiles need three rows, 3 * 64 = 192 pixels, and the second image starts at y
    // = 128.
    const auto sheet = run("bfnt_to_png", {path("art.C32"), path("sheet.png"), "--columns", "2"});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    media::Image back;
    ASSERT_TRUE(media::png_read(path("sheet.png"), back));
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 192);
    ASSERT_FALSE(back.indices.empty());
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(back.indices[y * 64 + x], first.indices[y * 64 + x]) << x << "," << y;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(back.indices[(128 + y) * 64 + x], second.indices[y * 32 + x]) << x << "," << y;
    EXPECT_EQ(back.palette[4], 0x44CC55u);

    // And the sheet compiles back into the same file.
    const auto again = run("pattern_compiler", {"--tile", "32x64", "--palette", "--transparent", "13", "-o",
                                                path("again.C32"), path("sheet.png")});
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string original = test_support::read_file(path("art.C32"));
    const std::string rebuilt = test_support::read_file(path("again.C32"));
    // The sheet has one empty cell more (six cells for five tiles).
    ASSERT_EQ(rebuilt.size(), original.size() + 32 * 64 / 2);
    // The header holds the last code, which differs between five and six tiles, so the first 86
    // bytes are left out. The length taken from the original leaves out the extra empty tile at
    // the end.
    EXPECT_EQ(rebuilt.substr(32 + 6 + 48, original.size() - 32 - 6 - 48), original.substr(32 + 6 + 48));
}

TEST_F(Tools, RgbImagesMustUseTheGamePalette) {
    // Both rows run through colours 0 to 15, so a pixel's colour equals its x. Cut into 8x2 tiles,
    // tile 1 starts at x = 8 and must show 8 in its first pixel and 15 in its last.
    std::vector<std::uint32_t> rgb(16 * 2);
    for (int i = 0; i < 32; ++i) rgb[i] = machine::palette_rgb(kGamePalette[i % 16]);
    ASSERT_TRUE(media::png_write_rgb(path("ok.png"), rgb.data(), 16, 2));
    const auto ok = run("pattern_compiler", {"--tile", "8x2", "-o", path("ok.C32"), path("ok.png")});
    ASSERT_EQ(ok.status, 0) << ok.err;
    ASSERT_EQ(pattern_file_load(path("ok.C32").c_str()), 2);
    pattern_put_opaque(0, 0, 1);
    EXPECT_EQ(pixel(0, 0), 8);
    EXPECT_EQ(pixel(7, 1), 15);

    // One pixel at x = 5, y = 1 gets a colour outside the palette. The error must name the file,
    // the position and the colour, so that an artist can find the pixel.
    rgb[5 + 16] = 0x123456;
    ASSERT_TRUE(media::png_write_rgb(path("off.png"), rgb.data(), 16, 2));
    const auto off = run("pattern_compiler", {"--tile", "8x2", "-o", path("off.C32"), path("off.png")});
    EXPECT_NE(off.status, 0);
    EXPECT_NE(off.err.find("off.png"), std::string::npos) << off.err;
    EXPECT_NE(off.err.find("(5, 1)"), std::string::npos) << off.err;
    EXPECT_NE(off.err.find("#123456"), std::string::npos) << off.err;
}

// The image is 40x64. Neither 32 nor 12 divides its width, the third run names no image, and in
// the last one the tiles do fit, which leaves transparent colour 16, one past the last index, as
// the reason to refuse.
TEST_F(Tools, CompilerRefusesTilesThatDoNotFit) {
    ASSERT_TRUE(media::png_write_indexed(path("odd.png"), indexed_image(40, 64)));
    EXPECT_NE(run("pattern_compiler", {"--tile", "32x64", "-o", path("x.C32"), path("odd.png")}).status, 0);
    EXPECT_NE(run("pattern_compiler", {"--tile", "12x64", "-o", path("x.C32"), path("odd.png")}).status, 0);
    EXPECT_NE(run("pattern_compiler", {"--tile", "8x64", "-o", path("x.C32")}).status, 0);
    EXPECT_NE(
        run("pattern_compiler", {"--tile", "8x64", "--transparent", "16", "-o", path("x.C32"), path("odd.png")})
            .status,
        0);
}

TEST_F(Tools, TheGameFontLoadsAndLettersHaveInk) {
    const std::string font = std::string(QUINDEL_BUILD_DIR) + "/quindel.FNT";
    ASSERT_EQ(font_file_load(font.c_str()), 1);
    // Counts the set bits in a glyph's 32 bytes, two for each of its 16 rows.
    const auto ink = [](int n) {
        int bits = 0;
        for (int i = 0; i < 32; ++i) bits += __builtin_popcount(machine::user_glyph(n)[i]);
        return bits;
    };
    EXPECT_EQ(ink(0x20), 0);
    EXPECT_EQ(ink(0x00), 0);
    EXPECT_EQ(ink(0x80), 0);
    for (int n = 0x21; n <= 0x7E; ++n) EXPECT_GE(ink(n), 8) << n;  // '.' is the smallest
    // Strokes are at least two pixels wide: no lone pixel in any row.
    for (int n : {'I', 'l', '1', '!'}) {
        for (int r = 0; r < 16; ++r) {
            // Bit 15 is the leftmost pixel. The mask keeps only bits with no set neighbour on
            // either side: 0x0180 gives 0, while 0x0100 stays and fails.
            const unsigned row = machine::user_glyph(n)[2 * r] << 8 | machine::user_glyph(n)[2 * r + 1];
            EXPECT_EQ(row & ~(row << 1) & ~(row >> 1), 0u) << char(n) << " row " << r;
        }
    }
    // With no --columns the sheet has 16 glyphs to a row, so 16 pixels each make it 256 wide, and
    // a height of 256 means 16 rows.
    const auto sheet = run("bfnt_to_png", {font, path("font.png")});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    media::Image image;
    ASSERT_TRUE(media::png_read(path("font.png"), image));
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 256);
}

}  // namespace
}  // namespace kit_test
