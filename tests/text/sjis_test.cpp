#include <gtest/gtest.h>

#include "text/sjis.h"

namespace {

TEST(Sjis, FileNamesReachTheConsoleAsShiftJis) {
    struct Case {
        const char* utf8;
        const char* cp932;
    };
    const Case cases[] = {
        {"/home/a/quindel.BGM", "/home/a/quindel.BGM"},
        {"/g/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/q", "/g/\x83\x51\x81\x5B\x83\x80/q"},  // ゲーム
        {"x\xF0\x9F\x98\x80y", "x?y"},  // no such character in CP932
        {"x\xFFy", "x?y"},              // a stray byte
        {"x\xE3\x82", "x?"},            // a cut sequence
    };
    for (const auto& c : cases) EXPECT_EQ(sjis::from_utf8(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(sjis::to_utf8(sjis::from_utf8("/g/ゲーム/q")), "/g/ゲーム/q");
}

TEST(Sjis, CodesStandForTheCharactersTheRomShows) {
    struct Case {
        int row, column;
        std::uint32_t unicode;
    };
    const Case cases[] = {
        {0x24, 0x22, 0x3042},  // あ
        {0x30, 0x21, 0x4E9C},  // 亜, the first kanji
        {0x21, 0x41, 0x301C},  // the wave dash as EUC-JP maps it
        {0x22, 0x2F, 0},       // a gap in row 2
        {0x76, 0x21, 0},       // the user-defined rows are no JIS characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(sjis::jis_to_unicode(c.row, c.column), c.unicode) << c.row << "," << c.column;

    EXPECT_EQ(sjis::halfwidth_to_unicode('A'), 0x41u);
    EXPECT_EQ(sjis::halfwidth_to_unicode(0xA1), 0xFF61u);  // the half-width ideographic full stop
    EXPECT_EQ(sjis::halfwidth_to_unicode(0xDF), 0xFF9Fu);
    EXPECT_EQ(sjis::halfwidth_to_unicode(0x1B), 0u);
    EXPECT_EQ(sjis::halfwidth_to_unicode(0x80), 0u);

    EXPECT_EQ(sjis::utf8_encode(0x41), "A");
    EXPECT_EQ(sjis::utf8_encode(0xE9), "\xC3\xA9");
    EXPECT_EQ(sjis::utf8_encode(0x3042), "\xE3\x81\x82");
    EXPECT_EQ(sjis::utf8_encode(0x1F600), "\xF0\x9F\x98\x80");
}

}  // namespace
