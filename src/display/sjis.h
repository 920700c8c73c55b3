// Shift-JIS text: the byte classes, the mapping to JIS X 0208 row and
// column, and the conversion to UTF-8 for the terminal.
#pragma once

#include <string>
#include <string_view>

namespace sjis {

inline bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

struct Jis {
    int row;     // 0x21.. (beyond 0x7E for the vendor rows)
    int column;  // 0x21..0x7E
};
Jis to_jis(unsigned char lead, unsigned char trail);

// CP932 to UTF-8; a byte that does not convert becomes U+FFFD.
std::string to_utf8(std::string_view text);
// UTF-8 (a Linux file name) to CP932 for the console; a character that
// CP932 lacks, or a stray byte, becomes '?'.
std::string from_utf8(std::string_view text);

}  // namespace sjis
