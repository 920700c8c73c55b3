/*
 * Builds BFNT files in memory, writes them to the test's folder and checks what pattern_file_load
 * returns, which slots it fills and what it does to the palette table. A good file returns its
 * number of patterns, which take the next free slots; a negative result reports a failure, though
 * patterns read before it may stay. Loaded pixels are checked by drawing them, since that also
 * shows how the file's transparent colour was applied. Most tests start from a small valid file
 * and change the fields under test.
 */
#include <cstring>

#include "kit_fixture.h"

namespace kit_test {
namespace {

class PatternLoad : public KitTest {};

// Two 8x2 patterns of colours 3 and 9: a valid file to break in one place.
Bfnt two_patterns() {
    // Codes 0 and 1 make two patterns. Each has 16 pixels at two to a byte, so the data is 16
    // bytes long.
    Bfnt f;
    f.last = 1;
    f.data = solid_patterns(8, 2, {3, 9});
    return f;
}

struct Rejection {
    const char* name;
    Bytes bytes;
    int result;
};

// Every case takes a fresh valid file and spoils one thing, so the result can be put down to that.
// The file is turned into bytes as it is added.
std::vector<Rejection> rejections() {
    std::vector<Rejection> cases;
    const auto add = [&](const char* name, Bfnt f, int result) { cases.push_back({name, f.bytes(), result}); };
    {
        Bfnt f = two_patterns();
        f.magic = {'B', 'F', 'N', 'T', 0x1B};
        add("magic byte 0x1A differs", f, -13);
    }
    {
        Bfnt f = two_patterns();
        f.magic = {'b', 'F', 'N', 'T', 0x1A};
        add("magic letters differ", f, -13);
    }
    {
        Bfnt f = two_patterns();
        f.first = 5;
        f.last = 4;
        add("last code below first", f, -13);
    }
    // 2048 pixels are 256 byte columns, one more than the 255 that the 2040 pixels of the largest
    // case below give.
    for (int width : {0, 12, 2048}) {
        Bfnt f = two_patterns();
        f.width = std::uint16_t(width);
        add(width == 0    ? "width 0"
            : width == 12 ? "width not a multiple of 8"
                          : "width of 256 byte columns",
            f, -13);
    }
    for (int height : {0, 256}) {
        Bfnt f = two_patterns();
        f.height = std::uint16_t(height);
        add(height == 0 ? "height 0" : "height 256", f, -13);
    }
    {
        Bfnt f = two_patterns();
        f.extension = {0x01, 0, 0};
        // A block ends with the two-byte length of the next one, and the transparent colour sits
        // in its fourth byte, so 3 bytes cannot hold a block.
        f.first_block_length = 3;
        add("first extension block shorter than 4 bytes", f, -13);
    }
    {
        Bfnt f = two_patterns();
        // Block 1 (6 bytes) names a next block of 2 bytes.
        f.extension = {0x01, 0, 0, 0, 2, 0, 0x10, 5};
        f.first_block_length = 6;
        add("chained extension block shorter than 4 bytes", f, -13);
    }
    {
        Bfnt f = two_patterns();
        f.extension = {0x10, 0, 0};
        // The block claims 6 bytes but the area ends after 3, just before the byte with the
        // colour.
        f.first_block_length = 6;
        add("transparent block cut off by the end of the area", f, -13);
    }
    {
        Bfnt f = two_patterns();
        f.extension = {0x01, 0, 0, 0};
        // The header announces 65535 bytes, while 4 bytes of extension and 16 of pattern data
        // follow.
        f.extension_size = 65535;
        f.first_block_length = 4;
        add("extension size far beyond the file", f, -13);
    }
    {
        Bfnt f = two_patterns();
        f.colour_byte = 0x83;
        f.palette = Bytes(20, 0x77);
        // Without this, the pattern bytes would be taken as more of the palette, which needs 48
        // bytes and has 20 here.
        f.data.clear();
        add("palette block cut short", f, -13);
    }
    {
        Bfnt f = two_patterns();
        // Codes 0 to 60000 announce 60001 patterns of 8 bytes, and two are there.
        f.last = 60000;
        add("pattern data ends early", f, -13);
    }
    {
        Bfnt f = two_patterns();
        f.width = 2040;
        f.height = 255;
        f.first = 0;
        f.last = 65535;
        // One pattern would take 2040 * 255 / 2 = 260100 bytes, and 65536 of them come to more
        // than 32 bits can count.
        f.data = Bytes(100, 0x11);
        add("largest sizes and codes, no data", f, -13);
    }
    cases.push_back({"header cut short", Bytes{'B', 'F', 'N', 'T', 0x1A, 3, 0, 0, 8}, -13});
    cases.push_back({"empty file", Bytes{}, -13});
    return cases;
}

TEST_F(PatternLoad, RejectsUnusableFilesWithTheirResultCode) {
    int n = 0;
    for (const Rejection& c : rejections()) {
        SCOPED_TRACE(c.name);
        // A file that ends early can leave patterns in their slots, so each case begins with an
        // empty table.
        pattern_slots_reset();
        const std::string file = write("case" + std::to_string(n++) + ".C32", c.bytes);
        EXPECT_EQ(pattern_file_load(file.c_str()), c.result);
    }
}

TEST_F(PatternLoad, MissingFileIsMinusTwo) {
    EXPECT_EQ(pattern_file_load(path("absent.C32").c_str()), -2);
    EXPECT_EQ(pattern_slot_count(), 0);
}

TEST_F(PatternLoad, AFolderIsNeitherAPatternNorAFontFile) {
    std::filesystem::create_directory(path("folder.C32"));
    EXPECT_EQ(pattern_file_load(path("folder.C32").c_str()), kPatternCannotOpen);
    // The font loader reports failure as 0, where the pattern loader returns a negative code.
    EXPECT_EQ(font_file_load(path("folder.C32").c_str()), 0);
    EXPECT_EQ(pattern_slot_count(), 0);
}

TEST_F(PatternLoad, WrongMagicUsesNoSlotAndKeepsThePalette) {
    Bfnt f = two_patterns();
    f.magic = {'B', 'F', 'N', 'X', 0x1A};
    f.colour_byte = 0x83;
    f.palette = Bytes(48, 0xF0);
    f.data = solid_patterns(8, 2, {3, 9});
    // The file's palette would make this 15, so a surviving 12 shows that the magic is checked
    // before the palette is taken over.
    kit.palette_table[4][1] = 12;
    EXPECT_EQ(pattern_file_load(write("bad.C32", f.bytes()).c_str()), -13);
    EXPECT_EQ(pattern_slot_count(), 0);
    EXPECT_EQ(kit.palette_table[4][1], 12);
}

TEST_F(PatternLoad, TruncatedDataKeepsTheSlotsBeforeIt) {
    Bfnt f = two_patterns();
    f.last = 2;  // three announced, two present
    EXPECT_EQ(pattern_file_load(write("short.C32", f.bytes()).c_str()), -13);
    // Patterns are stored as they are read, so the two complete ones remain although the load
    // fails.
    EXPECT_EQ(pattern_slot_count(), 2);
}

TEST_F(PatternLoad, PatternsTakeConsecutiveSlotsAfterEarlierLoads) {
    Bfnt first;
    first.data = solid_patterns(8, 2, {1});
    Bfnt second;
    second.first = 27;
    second.last = 30;
    second.data = solid_patterns(8, 2, {4, 5, 6, 7});
    EXPECT_EQ(pattern_file_load(write("a.C32", first.bytes()).c_str()), 1);
    // The result counts this file's patterns, codes 27 to 30, while the slot count adds the one
    // loaded before.
    EXPECT_EQ(pattern_file_load(write("b.C32", second.bytes()).c_str()), 4);
    EXPECT_EQ(pattern_slot_count(), 5);
    // Code 29 of the second file is slot 1 + (29 - 27).
    pattern_put(0, 0, 3, 1);
    EXPECT_EQ(pixel(0, 0), 6);
}

TEST_F(PatternLoad, ThirtyOnePatternsFillSlotsZeroToThirty) {
    Bfnt f;
    f.width = 32;
    f.height = 64;
    f.last = 30;
    std::vector<int> colours;
    // Colours run from 1 to 15 and start again, leaving out 0, which pattern_put would not draw.
    for (int i = 0; i < 31; ++i) colours.push_back(1 + i % 15);
    f.data = solid_patterns(32, 64, colours);
    EXPECT_EQ(pattern_file_load(write("game.C32", f.bytes()).c_str()), 31);
    EXPECT_EQ(pattern_slot_count(), 31);
    pattern_put(0, 0, 30, 1);
    EXPECT_EQ(pixel(31, 63), 1 + 30 % 15);
}

TEST_F(PatternLoad, The513thPatternIsMinus31AndTheSlotsStayFull) {
    Bfnt f;
    f.last = 512;  // 513 patterns
    std::vector<int> colours(513, 2);
    // Index 511 is the last pattern that fits. Its own colour shows below that it was stored
    // before the load gave up.
    colours[511] = 7;
    f.data = solid_patterns(8, 2, colours);
    EXPECT_EQ(pattern_file_load(write("many.C32", f.bytes()).c_str()), -31);
    EXPECT_EQ(pattern_slot_count(), 512);
    pattern_put(0, 0, 511, 1);
    EXPECT_EQ(pixel(0, 0), 7);
    Bfnt one;
    one.data = solid_patterns(8, 2, {1});
    // With all 512 slots taken, even a file with a single pattern is refused with the same code.
    EXPECT_EQ(pattern_file_load(write("one.C32", one.bytes()).c_str()), -31);
}

TEST_F(PatternLoad, PaletteBlockReplacesTheTableButNotTheScreenUntilShown) {
    graphics_start();
    const std::uint8_t shown_before = machine::video().palette[5][0];
    Bfnt f;
    f.colour_byte = 0x83;
    for (int i = 0; i < 16; ++i) {
        // blue, red, green; only the high nibbles count.
        f.palette.push_back(std::uint8_t((i % 16) << 4 | 0x0F));
        f.palette.push_back(std::uint8_t(((15 - i) << 4) | 0x03));
        f.palette.push_back(std::uint8_t(((i * 7) % 16) << 4));
    }
    f.data = solid_patterns(8, 2, {1});
    EXPECT_EQ(pattern_file_load(write("pal.C32", f.bytes()).c_str()), 1);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // The file stores blue, red, green and the table holds red, green, blue. For i = 5 the
        // bytes 0x5F, 0xA3, 0x30 become 10, 3, 5: the high nibbles, reordered.
        EXPECT_EQ(kit.palette_table[i][0], 15 - i);
        EXPECT_EQ(kit.palette_table[i][1], (i * 7) % 16);
        EXPECT_EQ(kit.palette_table[i][2], i);
    }
    // Loading changes the table alone; the screen keeps its old colour until palette_show copies
    // the new one.
    EXPECT_EQ(machine::video().palette[5][0], shown_before);
    palette_show();
    EXPECT_EQ(machine::video().palette[5][0], 10);
}

// The transparent colour, found through extension chains of every shape.
struct Chain {
    const char* name;
    Bytes area;
    std::uint16_t first_block_length;
    int transparent;
};

TEST_F(PatternLoad, TransparentColourComesFromTheExtensionChain) {
    // A block starts with its kind and ends with the length of the next block, 0 closing the
    // chain. In the second case the first 6 bytes are skipped, their last two say 6, and the 0x10
    // block at offset 6 has 0x07 as its fourth byte; the low nibble gives colour 7. A first block
    // that reaches or passes the area's end stops the search, leaving 0.
    const std::vector<Chain> chains = {
        {"single block", {0x10, 0, 0, 0x35, 0, 0}, 6, 5},
        {"after a skipped block", {0x01, 9, 9, 9, 6, 0, 0x10, 0, 0, 0x07, 0, 0}, 6, 7},
        {"skipped block ends the chain", {0x01, 9, 9, 9, 0, 0, 0x10, 0, 0, 0x07, 0, 0}, 6, 0},
        {"first block reaches the area's end", {0x01, 0, 0, 0, 6, 0, 0x10, 0, 0, 5}, 10, 0},
        {"first block longer than the area", {0x01, 0, 0, 0, 0, 0}, 60000, 0},
        {"no transparent block", {0x02, 0, 0, 0, 6, 0, 0x03, 1, 1, 1, 0, 0}, 6, 0},
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.name);
        pattern_slots_reset();
        graphics_clear();
        Bfnt f;
        f.width = 8;
        f.height = 1;
        f.extension = c.area;
        f.first_block_length = c.first_block_length;
        // Pixels of colours 0, 5, 7, 1, 5, 7, 0, 2.
        f.data = {0x05, 0x71, 0x57, 0x02};
        ASSERT_EQ(pattern_file_load(write("chain.C32", f.bytes()).c_str()), 1);
        // No pixel in the file has colour 9, so a 9 after drawing marks a pixel that was left
        // alone.
        for (int x = 0; x < 8; ++x) machine::video().pixels[0][x] = 9;
        pattern_put(0, 0, 0, 1);
        const int file_colours[8] = {0, 5, 7, 1, 5, 7, 0, 2};
        for (int x = 0; x < 8; ++x) {
            const int k = file_colours[x];
            // The file's transparent colour is skipped just like colour 0. With a result of 0
            // there is no second clear colour.
            const bool clear = k == 0 || k == c.transparent;
            EXPECT_EQ(pixel(x, 0), clear ? 9 : k) << "x " << x;
        }
        pattern_put_opaque(0, 1, 0);
        for (int x = 0; x < 8; ++x) {
            const int k = file_colours[x];
            // The opaque draw writes the transparent colour as 0 and keeps the others.
            EXPECT_EQ(pixel(x, 1), k == c.transparent ? 0 : k) << "x " << x;
        }
    }
}

TEST_F(PatternLoad, ExtensionSizeZeroIsNeverScanned) {
    Bfnt f;
    // The empty extension puts size 0 in the header, so this length, too short for a block, is not
    // looked at and the file loads.
    f.first_block_length = 2;  // would be a malformed block if it were read
    f.data = solid_patterns(8, 2, {5});
    EXPECT_EQ(pattern_file_load(write("plain.C32", f.bytes()).c_str()), 1);
}

}  // namespace
}  // namespace kit_test
