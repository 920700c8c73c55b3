// The text-screen console's state, shared by the console and the text
// screen copy (not part of the kit's interface).
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

constexpr std::uint8_t kDefaultAttribute = 0xE1;  // white, visible

struct State {
    int column = 0;
    int row = 0;
    std::uint8_t attribute = kDefaultAttribute;
    bool cursor_shown = true;
    bool key_row_shown = true;  // the function-key row on the bottom line
    int saved_column = 0;       // ESC[s / ESC[u
    int saved_row = 0;
};

State& state();
// Power-on state of the console (tests start from it).
void reset();

// Writes Shift-JIS text with PC-98 escape sequences onto the text screen.
void screen_write(std::string_view text);
// Puts the function-key row on the bottom line or takes it away.
void key_row_draw();

// Writes to the terminal: to standard output with PC-98 sequences turned
// into ANSI ones, or (as a copy of the screen's text) to standard error
// with every sequence removed. Both as UTF-8, flushed.
void terminal_write(std::string_view text, bool ansi);

}  // namespace console
