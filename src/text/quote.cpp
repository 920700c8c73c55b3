/*
 * Copies valid UTF-8 sequences whole and escapes one byte at a time whatever utf8_length refuses,
 * so that after a bad byte the scan resumes at the very next one.
 */
#include "text/quote.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence at `i`, 0 when it is none.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms and code points beyond Unicode are not UTF-8.
    std::uint32_t c = b & (0x7F >> n);
    // For one byte the mask above is 0x3F, which would turn 'A' (0x41) into 1, so ASCII is taken
    // whole.
    if (n == 1) c = b;
    for (std::size_t k = 1; k < n; ++k) c = c << 6 | (byte(i + k) & 0x3F);
    // Indexed by length: C0 80 decodes to 0, below the 0x80 that a two-byte form must reach, and
    // is refused.
    static constexpr std::uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    // C1 controls (U+0080..U+009F) steer some terminals as ESC does.
    if (c >= 0x80 && c <= 0x9F) return 0;
    return n;
}

}  // namespace

std::string message_quote(std::string_view text, std::size_t max_characters) {
    std::string out;
    std::size_t shown = 0;
    std::size_t i = 0;
    // An escaped byte counts as one character although it prints as four, so the output can be
    // longer than the limit.
    for (; i < text.size() && (max_characters == 0 || shown < max_characters); ++shown) {
        const std::size_t n = utf8_length(text, i);
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (n == 0 || (n == 1 && (b < 0x20 || b == 0x7F))) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
            ++i;
            continue;
        }
        if (b == '\\') out += '\\';
        out.append(text, i, n);
        i += n;
    }
    if (i < text.size()) out += "...";
    return out;
}
