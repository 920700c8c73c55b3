/*
 * Checks how glyph strings and numbers turn into pairs of text cells, and how font files reach the
 * user glyphs. Cell tests compare the screen with words worked out by left_word and right_word;
 * font tests load a font whose bytes reveal which glyph they belong to, then look at
 * machine::user_glyph. Refused fonts must leave the glyphs as they were, and a saved set must
 * survive later loads until it is restored.
 */
#include <cstring>

#include "kit_fixture.h"

namespace kit_test {
namespace {

class Glyph : public KitTest {
protected:
    // Glyph n of a test font: every byte is n, the right half n ^ 0xFF.
    static Bytes font_data() {
        Bytes data;
        for (int n = 0; n < 256; ++n)
            for (int r = 0; r < 16; ++r) {
                // Glyphs follow one another at 16 rows of two bytes, so glyph n begins at byte 32
                // * n and the whole font is 8192 bytes.
                data.push_back(std::uint8_t(n));
                data.push_back(std::uint8_t(n ^ 0xFF));
            }
        return data;
    }
    // This header and its data are accepted by the loader, so a test can spoil a single field and
    // know what caused the refusal.
    static Bfnt font() {
        Bfnt f;
        f.colour_byte = 0;
        f.width = 16;
        f.height = 16;
        f.first = 0;
        f.last = 255;
        f.data = font_data();
        return f;
    }
    // The low seven bits of the code go into the high byte, and the low byte is 0x56 for codes
    // below 128 or 0x57 from there on: 0x47 gives 0x4756, 0x80 gives 0x0057. Bit 15 stays free to
    // mark the right half.
    static std::uint16_t left_word(int n) { return std::uint16_t((n % 128) << 8 | (0x56 + n / 128)); }
    static std::uint16_t right_word(int n) { return std::uint16_t(left_word(n) | 0x8000); }

    // The digits shown from column x, read back from the character words.
    static std::string digits_at(int x, int row, int width) {
        std::string s;
        for (int i = 0; i < width; ++i) {
            // Each digit takes two cells, and the right one must match its left with bit 15 set.
            // The high byte is the character itself, which holds for codes below 128.
            const std::uint16_t left = char_at(x + 2 * i, row);
            EXPECT_EQ(char_at(x + 2 * i + 1, row), std::uint16_t(left | 0x8000));
            s.push_back(char(left >> 8));
        }
        return s;
    }
};

// A number too wide loses its leading digits (123 at width 2 shows "23"), and a short one is
// filled with zeros. Each case has its own row, so the cells on either side must still have
// attribute 0.
TEST_F(Glyph, NumbersShowTheirLowestDigitsWithLeadingZeros) {
    struct Case {
        unsigned value;
        int width;
        const char* digits;
    };
    const std::vector<Case> cases = {
        {7, 2, "07"}, {123, 2, "23"}, {65535, 5, "65535"}, {0, 3, "000"}, {42, 7, "0000042"}, {9, 1, "9"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        glyph_put_number(10, row, std::uint16_t(c.value), c.width, 0xC1);
        EXPECT_EQ(digits_at(10, row, c.width), c.digits);
        for (int i = 0; i < 2 * c.width; ++i) EXPECT_EQ(attr_at(10 + i, row), 0xC1);
        EXPECT_EQ(attr_at(9, row), 0);
        EXPECT_EQ(attr_at(10 + 2 * c.width, row), 0);
        ++row;
    }
}

TEST_F(Glyph, WidthZeroWritesNothing) {
    glyph_put_number(0, 0, 12345, 0, 0xE1);
    // A negative width counts as zero.
    glyph_put_number(0, 0, 12345, -3, 0xE1);
    EXPECT_EQ(char_at(0, 0), 0);
    EXPECT_EQ(attr_at(0, 0), 0);
}

TEST_F(Glyph, StringFillsTwoCellsPerByteWithTheAttribute) {
    glyph_put_string(2, 13, "GO!", 0x1E1);  // only the low byte is the attribute
    const int glyphs[3] = {0x47, 0x4F, 0x21};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(char_at(2 + 2 * i, 13), left_word(glyphs[i]));
        EXPECT_EQ(char_at(3 + 2 * i, 13), right_word(glyphs[i]));
    }
    for (int column = 2; column <= 7; ++column) EXPECT_EQ(attr_at(column, 13), 0xE1);
    EXPECT_EQ(attr_at(1, 13), 0);
    EXPECT_EQ(attr_at(8, 13), 0);
    glyph_put_string(0, 0, "", 0xE1);
    EXPECT_EQ(attr_at(0, 0), 0);
}

TEST_F(Glyph, BytesFrom128SelectTheSecondRow) {
    glyph_put_string(0, 0, "\x80\xFF\x7F", 0x81);
    EXPECT_EQ(char_at(0, 0), 0x0057);
    EXPECT_EQ(char_at(1, 0), 0x8057);
    EXPECT_EQ(char_at(2, 0), 0x7F57);
    EXPECT_EQ(char_at(3, 0), 0xFF57);
    EXPECT_EQ(char_at(4, 0), 0x7F56);
}

TEST_F(Glyph, TextRunningPastColumn79StopsAtTheRowsEnd) {
    // A and B fill columns 76 to 79. C would start at column 80, which must not spill into the
    // start of row 4.
    glyph_put_string(76, 3, "ABCDE", 0xA1);
    EXPECT_EQ(char_at(76, 3), left_word('A'));
    EXPECT_EQ(char_at(78, 3), left_word('B'));
    EXPECT_EQ(char_at(79, 3), right_word('B'));
    EXPECT_EQ(char_at(0, 4), 0);
    EXPECT_EQ(attr_at(0, 4), 0);

    // Starting at an odd column, the 1 takes columns 77 and 78, and only the left half of the 2
    // fits at column 79.
    glyph_put_number(77, 24, 12345, 5, 0xA1);
    EXPECT_EQ(char_at(77, 24), left_word('1'));
    EXPECT_EQ(char_at(79, 24), left_word('2'));
    // Of 30000 digits only the five in columns 70 to 79 can be seen, all leading zeros; the 1 at
    // the far end is never reached.
    glyph_put_number(70, 5, 1, 30000, 0xA1);
    EXPECT_EQ(char_at(78, 5), left_word('0'));
    EXPECT_EQ(attr_at(0, 6), 0);
    glyph_put_string(0, 25, "X", 0xE1);  // below the last row: nothing
    glyph_put_number(0, -1, 1, 1, 0xE1);
}

TEST_F(Glyph, FontFileLoadsAllGlyphs) {
    EXPECT_EQ(font_file_load(write("q.FNT", font().bytes()).c_str()), 1);
    for (int n : {0, 0x41, 0x80, 255}) {
        EXPECT_EQ(machine::user_glyph(n)[0], n);
        EXPECT_EQ(machine::user_glyph(n)[1], n ^ 0xFF);
        // Byte 31 is the right half of the bottom row, so the glyph arrived to its very end.
        EXPECT_EQ(machine::user_glyph(n)[31], n ^ 0xFF);
    }
}

TEST_F(Glyph, ExtensionAreaIsSkippedUnread) {
    Bfnt f = font();
    f.extension = Bytes(40, 0xEE);
    f.first_block_length = 1;  // nonsense, but never read
    const Bytes bytes = f.bytes();
    // The glyphs start at 72, after 32 header bytes and the 40 of the extension. This confirms the
    // layout of the test's own file before the loader is judged by it.
    ASSERT_EQ(bytes[72 + 32 * 0x41], 0x41);
    EXPECT_EQ(font_file_load(write("ext.FNT", bytes).c_str()), 1);
    EXPECT_EQ(machine::user_glyph(0x41)[0], 0x41);
}

TEST_F(Glyph, RejectedFontLeavesTheGlyphsUnchanged) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Each variant starts from a fresh valid font and changes one thing, so no case can be refused
    // because of another's change.
    const auto variant = [&](const char* name, auto change) {
        Bfnt f = font();
        change(f);
        cases.push_back({name, f.bytes()});
    };
    variant("width 8", [](Bfnt& f) { f.width = 8; });
    variant("height 15", [](Bfnt& f) { f.height = 15; });
    variant("first code 1", [](Bfnt& f) { f.first = 1; });
    variant("last code 254", [](Bfnt& f) { f.last = 254; });
    variant("colour byte 3", [](Bfnt& f) { f.colour_byte = 3; });
    variant("wrong magic", [](Bfnt& f) { f.magic = {'B', 'F', 'N', 'T', 0}; });
    variant("4096 glyph bytes", [](Bfnt& f) { f.data.resize(4096); });
    variant("8191 glyph bytes", [](Bfnt& f) { f.data.resize(8191); });
    variant("extension beyond the file", [](Bfnt& f) { f.extension_size = 65535; });
    const Bytes whole = font().bytes();
    cases.push_back({"header only", Bytes(whole.begin(), whole.begin() + 32)});
    cases.push_back({"empty file", Bytes{}});

    // The fill value makes any write by a refused load visible.
    for (int n = 0; n < 256; ++n) std::memset(machine::user_glyph(n), 0x5A, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font_file_load(write("bad.FNT", c.bytes).c_str()), 0);
        // Looking at byte n % 32 of glyph n samples every byte position across the set without
        // comparing all 8192 bytes.
        for (int n = 0; n < 256; ++n) ASSERT_EQ(machine::user_glyph(n)[n % 32], 0x5A) << n;
    }
    EXPECT_EQ(font_file_load(path("missing.FNT").c_str()), 0);
}

TEST_F(Glyph, SaveKeepsTheFirstCopyAndRestoreWritesItBack) {
    for (int n = 0; n < 256; ++n) std::memset(machine::user_glyph(n), n, 32);
    EXPECT_EQ(glyph_font_save(), 1);
    for (int n = 0; n < 256; ++n) std::memset(machine::user_glyph(n), 0x11, 32);
    // The second save is refused. Had it replaced the copy, the restore would bring back 0x11
    // instead of n.
    EXPECT_EQ(glyph_font_save(), 0);
    ASSERT_EQ(font_file_load(write("q.FNT", font().bytes()).c_str()), 1);
    EXPECT_EQ(glyph_font_restore(), 1);
    // The loaded font holds n ^ 0xFF at odd offsets such as 17, so finding n there proves that the
    // saved glyph is back.
    for (int n = 0; n < 256; ++n) EXPECT_EQ(machine::user_glyph(n)[17], n) << n;
    // Restoring uses up the copy: a second restore has nothing to give, and a new save is accepted
    // again.
    EXPECT_EQ(glyph_font_restore(), 0);
    EXPECT_EQ(glyph_font_save(), 1);
}

}  // namespace
}  // namespace kit_test
