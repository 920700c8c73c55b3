#include "host/common/text_dump.h"

#include <cstring>

#include "machine/video.h"
#include "text/sjis.h"

namespace host {
namespace {

enum class Half { kSingle, kLeft, kRight, kEmpty };

// Appends what one cell shows (a blank for an empty cell or a right half).
Half cell_append(int index, std::string& out) {
    using Kind = machine::TextChar::Kind;
    const machine::TextChar c = machine::text_char(machine::text_screen_view().chars[index]);
    switch (c.kind) {
    case Kind::kHalfWidth: {
        // The blank and the control codes show nothing.
        const std::uint32_t code = c.code == 0x20 ? 0 : sjis::halfwidth_to_unicode(c.code);
        out += code ? sjis::utf8_encode(code) : " ";
        return code ? Half::kSingle : Half::kEmpty;
    }
    case Kind::kRightHalf: out += ' '; return Half::kRight;
    case Kind::kLeftHalf: break;
    }
    if (c.user_glyph >= 0) {
        // The game's glyphs are its letters, at their own codes.
        out += c.user_glyph >= 0x20 && c.user_glyph < 0x7F ? static_cast<char>(c.user_glyph) : '?';
    } else {
        const std::uint32_t code = sjis::jis_to_unicode(c.jis_row, c.jis_column);
        out += code ? sjis::utf8_encode(code) : "?";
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
    // A wait-text asks at every retrace, and most rows stay as they were:
    // each row's characters are rebuilt only when its character words change.
    struct Row {
        bool known = false;
        std::uint16_t chars[machine::kTextColumns];
        std::string text;
    };
    static Row rows[machine::kTextRows];
    const std::uint16_t* screen = machine::text_screen_view().chars;
    for (int r = 0; r < machine::kTextRows; ++r) {
        Row& row = rows[r];
        const std::uint16_t* words = screen + r * machine::kTextColumns;
        if (!row.known || std::memcmp(row.chars, words, sizeof row.chars) != 0) {
            std::memcpy(row.chars, words, sizeof row.chars);
            row.text = text_row_characters(r);
            row.known = true;
        }
        if (row.text.find(text) != std::string::npos) return true;
    }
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
    const auto& screen = machine::text_screen_view();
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
