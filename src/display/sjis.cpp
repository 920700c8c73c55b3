/*
 * Maps Shift-JIS byte pairs to JIS row and column by arithmetic, and converts text to and from
 * UTF-8 through iconv. Both text conversions walk the input one character at a time, copy bytes
 * below 0x80 as they stand and put a substitute where a character fails, so bad input shows in the
 * result and not as an error. Each direction keeps one converter, opened at first use and reset
 * before each character it converts.
 */
#include "display/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace sjis {

// Each lead byte covers two rows, and the trail byte picks which one. For 0x88 0x9F the row starts
// as 0x2F and the column as 0x9E, which belongs to the second row, giving row 0x30, column 0x21.
// The bytes are not checked here; the caller must pass a valid pair.
Jis to_jis(unsigned char lead, unsigned char trail) {
    int row = (lead <= 0x9F ? lead - 0x71 : lead - 0xB1) * 2 + 1;
    // Trail bytes leave out 0x7F, so those above it move down by one to close the gap.
    int column = trail > 0x7F ? trail - 1 : trail;
    if (column >= 0x9E) {
        column -= 0x7D;
        row += 1;
    } else {
        column -= 0x1F;
    }
    return {row, column};
}

namespace {

// Opened once; (iconv_t)-1 when the C library has no Shift-JIS converter.
iconv_t converter() {
    static iconv_t cd = [] {
        iconv_t c = iconv_open("UTF-8", "CP932");
        if (c == (iconv_t)-1) c = iconv_open("UTF-8", "SHIFT_JIS");
        return c;
    }();
    return cd;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2 + 8);
    iconv_t cd = converter();
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(char(b));
            ++i;
            continue;
        }
        if (cd == (iconv_t)-1) {
            out += kReplacement;
            i += (is_lead(b) && i + 1 < text.size()) ? 2 : 1;
            continue;
        }
        // One character at a time, so a bad byte costs only itself.
        const std::size_t length = (is_lead(b) && i + 1 < text.size()) ? 2 : 1;
        char in_buffer[2] = {text[i], length == 2 ? text[i + 1] : '\0'};
        char out_buffer[8];
        char* in_ptr = in_buffer;
        char* out_ptr = out_buffer;
        std::size_t in_left = length;
        std::size_t out_left = sizeof out_buffer;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == std::size_t(-1) || in_left != 0) {
            out += kReplacement;
            // Only the first byte is given up: 0x81 followed by a space yields the replacement and
            // then the space.
            i += 1;
            continue;
        }
        out.append(out_buffer, out_ptr);
        i += length;
    }
    return out;
}

namespace {

iconv_t to_cp932() {
    static iconv_t cd = [] {
        iconv_t c = iconv_open("CP932", "UTF-8");
        if (c == (iconv_t)-1) c = iconv_open("SHIFT_JIS", "UTF-8");
        return c;
    }();
    return cd;
}

// Bytes of the UTF-8 sequence that `lead` begins (1 for a stray byte).
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

}  // namespace

std::string from_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    iconv_t cd = to_cp932();
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(char(b));
            ++i;
            continue;
        }
        // A sequence cut short by the end of the text takes only the bytes that are left.
        const std::size_t length = std::min(utf8_length(b), text.size() - i);
        char in_buffer[4] = {};
        text.copy(in_buffer, length, i);
        char out_buffer[8];
        char* in_ptr = in_buffer;
        char* out_ptr = out_buffer;
        std::size_t in_left = length;
        std::size_t out_left = sizeof out_buffer;
        if (cd != (iconv_t)-1) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Bytes below 0x80 were handled above, so length 1 here means a stray byte or a lone lead
        // at the end. A failed sequence becomes one '?', not one per byte.
        if (cd == (iconv_t)-1 || length == 1 ||
            iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == std::size_t(-1) || in_left != 0)
            out.push_back('?');
        else
            out.append(out_buffer, out_ptr);
        i += length;
    }
    return out;
}

}  // namespace sjis
