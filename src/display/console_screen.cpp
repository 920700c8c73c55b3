// The PC-98 console on the machine's text screen: cursor, line ends and
// scrolling, the attribute sequences, double-width Shift-JIS characters.
#include <algorithm>

#include "display/console_escape.h"
#include "display/console_state.h"
#include "display/kit_parts.h"
#include "machine/video.h"
#include "text/sjis.h"

namespace console {
namespace {

constexpr int kColumns = machine::kTextColumns;
constexpr std::uint16_t kBlank = 0x0020;

// Rows the console writes in: all 25, or 24 while the key row is shown.
int rows() { return state().key_row_shown ? machine::kTextRows - 1 : machine::kTextRows; }

// Both ends are inclusive and are cut to the screen. Cleared cells get the default attribute, not
// the one currently selected.
void cells_clear(int first, int last) {
    auto& text = machine::text_screen();
    for (int cell = std::max(first, 0); cell <= last && cell < machine::kTextCells; ++cell) {
        text.chars[cell] = kBlank;
        text.attrs[cell] = kDefaultAttribute;
    }
}

// Moves only the rows the console writes in: with the key row shown, rows 1..23 go to 0..22, row
// 23 is blanked and the bottom line stays put.
void scroll_up() {
    auto& text = machine::text_screen();
    const int last_row = rows() - 1;
    std::copy(text.chars + kColumns, text.chars + (last_row + 1) * kColumns, text.chars);
    std::copy(text.attrs + kColumns, text.attrs + (last_row + 1) * kColumns, text.attrs);
    cells_clear(last_row * kColumns, (last_row + 1) * kColumns - 1);
}

// Leaves the column alone; a caller that wants the start of the line sets it itself.
void line_feed() {
    State& s = state();
    if (s.row + 1 >= rows()) {
        s.row = rows() - 1;
        scroll_up();
    } else {
        ++s.row;
    }
}

void cursor_clamp() {
    State& s = state();
    s.column = std::clamp(s.column, 0, kColumns - 1);
    s.row = std::clamp(s.row, 0, rows() - 1);
}

// Needs the cursor on the screen, as the cell index is not checked. The wrap comes right after the
// last column is filled, so the column is valid again on return, and filling the last cell of the
// last row scrolls at once.
void cell_put(std::uint16_t word) {
    State& s = state();
    const int cell = s.row * kColumns + s.column;
    machine::text_screen().chars[cell] = word;
    machine::text_screen().attrs[cell] = s.attribute;
    if (++s.column >= kColumns) {
        s.column = 0;
        line_feed();
    }
}

void double_width_put(sjis::Jis jis) {
    State& s = state();
    if (s.column == kColumns - 1) {  // both halves on one line
        s.column = 0;
        line_feed();
    }
    cell_put(machine::double_width_word(jis.row, jis.column, false));
    cell_put(machine::double_width_word(jis.row, jis.column, true));
}

// PC-98 colour (green*4 + red*2 + blue) of ESC[17m..ESC[23m and of the
// ANSI-ordered ESC[30m..37m / ESC[40m..47m.
constexpr std::uint8_t kPc98Order[8] = {0, 2, 1, 3, 4, 6, 5, 7};
// The index has red in bit 0 and blue in bit 2, the reverse of their weights here: index 1 (red)
// gives 2, index 4 (blue) gives 1, index 3 (yellow) gives 6.
std::uint8_t ansi_colour(int index) {
    const int red = index & 1, green = (index >> 1) & 1, blue = (index >> 2) & 1;
    return std::uint8_t(green * 4 + red * 2 + blue);
}

// Codes add up in the current attribute until code 0 resets it; unlisted codes change nothing.
void attribute_apply(int code) {
    std::uint8_t& a = state().attribute;
    // Replaces the top three bits and keeps the other flags: red, colour 2, turns 0xE1 into 0x41.
    // Setting the visible bit also ends the secret state of codes 8 and 16.
    const auto colour_set = [&](std::uint8_t colour) {
        a = std::uint8_t((a & 0x1F) | (colour << 5) | machine::kAttrVisible);
    };
    if (code <= 0) {
        a = kDefaultAttribute;
    } else if (code == 2) {
        a |= machine::kAttrVerticalLine;
    } else if (code == 4) {
        a |= machine::kAttrUnderline;
    } else if (code == 5) {
        a |= machine::kAttrBlink;
    } else if (code == 7) {
        a |= machine::kAttrReverse;
    } else if (code == 8 || code == 16) {
        a &= std::uint8_t(~machine::kAttrVisible);
    } else if (code >= 17 && code <= 23) {
        colour_set(kPc98Order[code - 16]);
    } else if (code >= 30 && code <= 37) {
        colour_set(ansi_colour(code - 30));
    } else if (code >= 40 && code <= 47) {
        // A cell holds a single colour, so a background is that colour in reverse video; a later
        // ESC[30m..37m changes the colour but leaves the reverse on.
        colour_set(ansi_colour(code - 40));
        a |= machine::kAttrReverse;
    }
}

// The cursor's own cell is cleared in modes 0 and 1. Only a full clear homes the cursor, and the
// key row is outside the range in each mode.
void erase_display(int mode) {
    State& s = state();
    const int cursor = s.row * kColumns + s.column;
    const int end = rows() * kColumns - 1;
    if (mode == 0) {
        cells_clear(cursor, end);
    } else if (mode == 1) {
        cells_clear(0, cursor);
    } else {
        cells_clear(0, end);
        s.column = s.row = 0;
    }
}

void erase_line(int mode) {
    State& s = state();
    const int start = s.row * kColumns;
    if (mode == 0) cells_clear(start + s.column, start + kColumns - 1);
    else if (mode == 1) cells_clear(start, start + s.column);
    else cells_clear(start, start + kColumns - 1);
}

void mode_set(const Escape& e, bool on) {
    if (e.marker != '>') return;
    State& s = state();
    switch (escape_param(e, 0, 0)) {
    case 1:  // function-key row hidden (h) or shown (l)
        // Here `on` means hidden, so the flag already has the wanted value when it equals !on, and
        // the bottom line is not redrawn.
        if (s.key_row_shown == !on) return;
        // The flag must change first: key_row_draw reads it to draw or blank the line, and
        // cursor_clamp uses it to move a cursor on row 24 up to 23 when the key row appears.
        s.key_row_shown = !on;
        key_row_draw();
        cursor_clamp();
        break;
    case 5:  // cursor hidden (h) or shown (l)
        s.cursor_shown = !on;
        break;
    default: break;
    }
}

void escape_apply(const Escape& e) {
    State& s = state();
    if (!e.csi) {
        if (e.final == '*') {
            erase_display(2);
        } else if (e.final == '=' && e.extra.size() == 2) {
            // Both bytes are offset by 0x20: '%' (0x25) and '*' (0x2A) mean row 5, column 10,
            // counted from 0.
            s.row = static_cast<unsigned char>(e.extra[0]) - 0x20;
            s.column = static_cast<unsigned char>(e.extra[1]) - 0x20;
            cursor_clamp();
        }
        return;
    }
    if (e.marker == '>' || e.marker == '?') {
        if (e.final == 'h') mode_set(e, true);
        if (e.final == 'l') mode_set(e, false);
        return;
    }
    // A count of 0 or none moves by one. Moves may leave the screen here; the clamp at the end
    // stops them at the edge, without scrolling.
    const int n = std::max(escape_param(e, 0, 1), 1);
    switch (e.final) {
    case 'A': s.row -= n; break;
    case 'B': s.row += n; break;
    case 'C': s.column += n; break;
    case 'D': s.column -= n; break;
    case 'H':
    case 'f':
        // Positions count from 1, so ESC[5;10H goes to row 4, column 9; a missing number means 1,
        // and a 0 is clamped to the first row or column.
        s.row = escape_param(e, 0, 1) - 1;
        s.column = escape_param(e, 1, 1) - 1;
        break;
    case 'J': erase_display(escape_param(e, 0, 0)); break;
    case 'K': erase_line(escape_param(e, 0, 0)); break;
    case 'm':
        if (e.params.empty()) attribute_apply(0);
        for (std::size_t i = 0; i < e.params.size(); ++i) attribute_apply(escape_param(e, i, 0));
        break;
    case 's':
        s.saved_column = s.column;
        s.saved_row = s.row;
        break;
    case 'u':
        s.column = s.saved_column;
        s.row = s.saved_row;
        break;
    default: break;
    }
    cursor_clamp();
}

}  // namespace

State& state() { return display::kit_parts.console; }

void reset() { display::kit_parts.console = State{}; }

void key_row_draw() {
    const int bottom = (machine::kTextRows - 1) * kColumns;
    cells_clear(bottom, bottom + kColumns - 1);
    if (!state().key_row_shown) return;
    // Ten key boxes in reverse video, five and five, as the DOS prompt shows.
    auto& text = machine::text_screen();
    for (int key = 0; key < 10; ++key) {
        // Boxes are six cells wide and one apart, with three more cells between the groups: key 0
        // starts at 4, key 4 at 32, key 5 at 42 and key 9 at 70.
        const int start = 4 + key * 7 + (key >= 5 ? 3 : 0);
        char label[7] = "      ";
        label[1] = 'F';
        if (key == 9) {
            label[2] = '1';
            label[3] = '0';
        } else {
            label[2] = char('1' + key);
        }
        for (int i = 0; i < 6; ++i) {
            text.chars[bottom + start + i] = static_cast<unsigned char>(label[i]);
            text.attrs[bottom + start + i] = kDefaultAttribute | machine::kAttrReverse;
        }
    }
}

// The cursor and attribute carry over between calls, but a sequence or double-byte character split
// across two calls is not joined.
void screen_write(std::string_view text) {
    State& s = state();
    cursor_clamp();
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == 0x1B) {
            Escape e;
            i += escape_parse(text.substr(i), e);
            escape_apply(e);
            continue;
        }
        ++i;
        if (sjis::is_lead(b)) {
            // A byte that is no valid trail is not skipped; the next pass handles it as a
            // character of its own.
            if (i < text.size() && sjis::is_trail(static_cast<unsigned char>(text[i]))) {
                double_width_put(sjis::to_jis(b, static_cast<unsigned char>(text[i])));
                ++i;
            }
            // A lead byte without its trail shows nothing.
            continue;
        }
        switch (b) {
        case '\r': s.column = 0; break;
        case '\n': line_feed(); break;
        case '\b': s.column = std::max(s.column - 1, 0); break;
        case '\t':
            // Fills with blanks up to the next multiple of 8, overwriting what was there: three
            // from column 5, eight from column 8.
            for (int n = 8 - s.column % 8; n > 0; --n) cell_put(kBlank);
            break;
        default:
            if (b >= 0x20) cell_put(b);  // other control codes do nothing
            break;
        }
    }
}

}  // namespace console
