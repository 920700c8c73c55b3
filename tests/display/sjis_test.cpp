/*
 * Converts file names between UTF-8 and the console's CP932. Whatever cannot be converted becomes
 * a question mark while the rest of the name is kept.
 */
#include <gtest/gtest.h>

#include "display/sjis.h"

namespace {

TEST(Sjis, FileNamesReachTheConsoleAsShiftJis) {
    struct Case {
        const char* utf8;
        const char* cp932;
    };
    const Case cases[] = {
        {"/home/a/quindel.BGM", "/home/a/quindel.BGM"},
        {"/g/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/q", "/g/\x83\x51\x81\x5B\x83\x80/q"},  // ゲーム
        {"x\xF0\x9F\x98\x80y", "x?y"},       // no such character in CP932
        {"x\xFFy", "x?y"},                   // a stray byte
        {"x\xE3\x82", "x?"},                 // a cut sequence
    };
    for (const auto& c : cases) EXPECT_EQ(sjis::from_utf8(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(sjis::to_utf8(sjis::from_utf8("/g/ゲーム/q")), "/g/ゲーム/q");
}

}  // namespace
