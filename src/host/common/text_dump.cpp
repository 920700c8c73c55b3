#include "host/common/text_dump.h"

#include <iconv.h>

#include "machine/video.h"

namespace host {
namespace {

enum class Half { kSingle, kLeft, kRight, kEmpty };

std::string utf8_of(std::uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string jis_utf8(int row, int column) {
    static iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
    char in[2] = {static_cast<char>(row | 0x80), static_cast<char>(column | 0x80)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    size_t inleft = 2, outleft = sizeof out - 1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) return "?";
    return std::string(out, outp);
}

// Appends what one cell shows (a blank for an empty cell or a right half).
Half cell_append(int index, std::string& out) {
    const std::uint16_t word = machine::text_screen().chars[index];
    const std::uint8_t low = word & 0xFF;
    const std::uint8_t high = word >> 8;
    if (high == 0) {
        if (low > 0x20 && low < 0x7F) {
            out += static_cast<char>(low);
            return Half::kSingle;
        }
        if (low >= 0xA1 && low <= 0xDF) {
            out += utf8_of(0xFF61 + (low - 0xA1));
            return Half::kSingle;
        }
        out += ' ';
        return Half::kEmpty;
    }
    if (high & 0x80) {
        out += ' ';
        return Half::kRight;
    }
    if (low == 0x56 || low == 0x57) {
        const int n = (low - 0x56) * 128 + high;
        out += n >= 0x20 && n < 0x7F ? static_cast<char>(n) : '?';
    } else {
        out += jis_utf8(low + 0x20, high);
    }
    return Half::kLeft;
}

Half cell_half(int index) {
    std::string ignored;
    return cell_append(index, ignored);
}

}  // namespace

std::string text_row_characters(int row) {
    std::string out;
    out.reserve(machine::kTextColumns);
    for (int column = 0; column < machine::kTextColumns; ++column) {
        const std::size_t before = out.size();
        // A right half stands for nothing of its own.
        if (cell_append(row * machine::kTextColumns + column, out) == Half::kRight) out.resize(before);
    }
    return out;
}

bool text_screen_contains(const std::string& text) {
    for (int row = 0; row < machine::kTextRows; ++row)
        if (text_row_characters(row).find(text) != std::string::npos) return true;
    return false;
}

std::string text_screen_dump() {
    std::string out;
    for (int row = 0; row < machine::kTextRows; ++row) {
        for (int column = 0; column < machine::kTextColumns; ++column)
            cell_append(row * machine::kTextColumns + column, out);
        out += '\n';
    }
    return out;
}

std::string text_attrs_dump() {
    static const char kLetters[] = "kbrmgcyw";
    std::string out;
    const auto& screen = machine::text_screen();
    for (int row = 0; row < machine::kTextRows; ++row) {
        for (int column = 0; column < machine::kTextColumns; ++column) {
            const int index = row * machine::kTextColumns + column;
            const std::uint8_t attr = screen.attrs[index];
            const bool empty = cell_half(index) == Half::kEmpty;
            out += (attr & machine::kAttrVisible) && !empty ? kLetters[attr >> 5] : '.';
        }
        out += '\n';
    }
    return out;
}

}  // namespace host
