// The one quoting of outside bytes in messages: one line of UTF-8 whatever
// the bytes, cut only where asked.
#include "text/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageQuote, EveryControlAndBrokenByteIsEscapedAndNothingElse) {
    struct Case {
        std::string text;
        std::size_t most;
        std::string quoted;
    };
    const Case cases[] = {
        {"/home/p/.local/share", 0, "/home/p/.local/share"},
        {"data\nquindel: forged", 0, "data\\x0aquindel: forged"},
        {"\x1b[2J\r\t", 0, "\\x1b[2J\\x0d\\x09"},
        {"caf\xc3\xa9 \xff", 0, "caf\xc3\xa9 \\xff"},
        {"\xc2\x9b"
         "31m",
         0, "\\xc2\\x9b31m"},                    // a C1 control that steers some terminals
        {"\xed\xa0\x80", 0, "\\xed\\xa0\\x80"},  // a surrogate is not UTF-8
        {"a\\b", 0, "a\\\\b"},
        {std::string(300, 'x'), 0, std::string(300, 'x')},
        {std::string(300, 'x'), 80, std::string(80, 'x') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(message_quote(c.text, c.most), c.quoted) << c.text;
}

}  // namespace
