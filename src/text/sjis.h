// Shift-JIS text: the byte classes, the mapping to JIS X 0208 row and
// column, and the conversion to UTF-8 for the terminal; what a JIS or a
// half-width code stands for in Unicode, for the character ROM and the text
// dumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sjis {

inline bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
// Bytes of the character that `text` begins with: 2 for a lead byte with a
// byte after it, else 1 (a run of text is never cut inside a character).
inline std::size_t char_length(std::string_view text) {
    return (text.size() > 1 && is_lead(static_cast<unsigned char>(text[0]))) ? 2 : 1;
}

struct Jis {
    int row;     // 0x21.. (beyond 0x7E for the vendor rows)
    int column;  // 0x21..0x7E
};
Jis to_jis(unsigned char lead, unsigned char trail);

// The character a JIS X 0208 code stands for (as EUC-JP maps it, the mapping
// the character ROM is built from); 0 when it stands for none.
std::uint32_t jis_to_unicode(int row, int column);
// The character a half-width code (ASCII 0x20..0x7E, katakana 0xA1..0xDF)
// stands for; 0 for the other codes.
std::uint32_t halfwidth_to_unicode(unsigned char code);
// A character as UTF-8.
std::string utf8_encode(std::uint32_t code);

// CP932 to UTF-8; a byte that does not convert becomes U+FFFD.
std::string to_utf8(std::string_view text);
// UTF-8 (a Linux file name) to CP932 for the console; a character that
// CP932 lacks, or a stray byte, becomes '?'.
std::string from_utf8(std::string_view text);

}  // namespace sjis
