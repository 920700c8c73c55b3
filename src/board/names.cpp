/*
 * Checks a submitted name and trims it. board_name cuts the outer spaces, then walks the rest with
 * next_code_point, passing each code point to printable; the first bad one refuses the whole name,
 * and nothing is replaced or dropped.
 */
#include "board/names.h"

#include <cstdint>

namespace board {
namespace {

// The code point at `at` (advanced past it), or -1 for a byte sequence that
// is not valid UTF-8 (overlong forms and surrogates included).
long next_code_point(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // The sequence must fit in the text: this check keeps the loop below from reading past its
    // end.
    if (extra < 0 || text.size() - at <= static_cast<std::size_t>(extra)) return -1;
    // The shift leaves the lead byte's own bits: for C3 A9 the mask is 0x1F, giving 3, and the
    // loop makes 3 << 6 | 0x29 = 0xE9.
    long point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return -1;
        point = point << 6 | (next & 0x3F);
    }
    // The least value each length may encode, so C0 80, which decodes to 0, is refused as
    // overlong.
    static constexpr long kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
    at += static_cast<std::size_t>(extra) + 1;
    return point;
}

bool printable(long point) {
    if (point < 0x20 || (point >= 0x7F && point < 0xA0)) return false;  // C0, DEL, C1
    if (point == 0x2028 || point == 0x2029 || (point >= 0x202A && point <= 0x202E))
        return false;                                      // line breaks, bidi overrides
    if (point >= 0x2066 && point <= 0x2069) return false;  // bidi isolates
    if (point == 0xFEFF || (point >= 0xFFF9 && point <= 0xFFFB)) return false;
    return !(point == '<' || point == '>' || point == '&' || point == '"' || point == '\'');
}

}  // namespace

std::optional<std::string> board_name(std::string_view submitted) {
    std::size_t first = submitted.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view name = submitted.substr(first, submitted.find_last_not_of(' ') - first + 1);
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size();) {
        long point = next_code_point(name, at);
        // Counts code points, not bytes, so a letter with a separate combining mark counts as two.
        if (point < 0 || !printable(point) || ++characters > kNameMaxCharacters) return std::nullopt;
    }
    return std::string(name);
}

}  // namespace board
