#include "text/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace sjis {

Jis to_jis(unsigned char lead, unsigned char trail) {
    int row = (lead <= 0x9F ? lead - 0x71 : lead - 0xB1) * 2 + 1;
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

// (iconv_t)-1 when the C library has no Shift-JIS converter.
iconv_t converter_open(const char* to, const char* from, const char* to_alt, const char* from_alt) {
    iconv_t c = iconv_open(to, from);
    if (c == (iconv_t)-1) c = iconv_open(to_alt, from_alt);
    return c;
}

// Opened once each.
iconv_t from_cp932() {
    static iconv_t cd = converter_open("UTF-8", "CP932", "UTF-8", "SHIFT_JIS");
    return cd;
}
iconv_t to_cp932() {
    static iconv_t cd = converter_open("CP932", "UTF-8", "SHIFT_JIS", "UTF-8");
    return cd;
}
iconv_t from_euc_jp() {
    static iconv_t cd = iconv_open("UTF-32LE", "EUC-JP");
    return cd;
}

// Converts the one character in `in`; false when it does not convert. One
// character at a time, so a bad byte costs only itself.
bool convert_one(iconv_t cd, const char* in, std::size_t length, std::string& out) {
    if (cd == (iconv_t)-1) return false;
    char in_buffer[4] = {};
    std::copy(in, in + length, in_buffer);
    char out_buffer[8];
    char* in_ptr = in_buffer;
    char* out_ptr = out_buffer;
    std::size_t in_left = length;
    std::size_t out_left = sizeof out_buffer;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == std::size_t(-1) || in_left != 0) return false;
    out.append(out_buffer, out_ptr);
    return true;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes of the UTF-8 sequence that `lead` begins (1 for a stray byte).
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// ASCII passes through both ways; every other character goes to `convert`,
// which appends what it becomes and answers how many bytes it took.
template <typename Convert>
std::string non_ascii_convert(std::string_view text, std::size_t reserve, Convert convert) {
    std::string out;
    out.reserve(reserve);
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(char(b));
            ++i;
        } else {
            i += convert(text.substr(i), out);
        }
    }
    return out;
}

}  // namespace

std::uint32_t jis_to_unicode(int row, int column) {
    // EUC-JP is JIS X 0208 with bit 7 set in both bytes.
    const char euc[2] = {static_cast<char>(row | 0x80), static_cast<char>(column | 0x80)};
    std::string utf32;
    if (!convert_one(from_euc_jp(), euc, sizeof euc, utf32) || utf32.size() != 4) return 0;
    std::uint32_t code = 0;
    for (int i = 3; i >= 0; --i) code = code << 8 | static_cast<unsigned char>(utf32[std::size_t(i)]);
    return code;
}

std::uint32_t halfwidth_to_unicode(unsigned char code) {
    if (code >= 0x20 && code <= 0x7E) return code;
    if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1u);
    return 0;
}

std::string utf8_encode(std::uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string to_utf8(std::string_view text) {
    return non_ascii_convert(text, text.size() * 3 / 2 + 8, [](std::string_view rest, std::string& out) {
        const std::size_t length = char_length(rest);
        if (convert_one(from_cp932(), rest.data(), length, out)) return length;
        out += kReplacement;
        // Without a converter a whole character is replaced; with one, only
        // the byte that failed.
        return from_cp932() == (iconv_t)-1 ? length : std::size_t(1);
    });
}

std::string from_utf8(std::string_view text) {
    return non_ascii_convert(text, text.size(), [](std::string_view rest, std::string& out) {
        const std::size_t length = std::min(utf8_length(static_cast<unsigned char>(rest[0])), rest.size());
        if (length == 1 || !convert_one(to_cp932(), rest.data(), length, out)) out.push_back('?');
        return length;
    });
}

}  // namespace sjis
