// The text-screen console's state, shared by the console and the text
// screen copy (not part of the kit's interface).
#pragma once

#include <cstdint>
#include <string>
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

// The console's text as UTF-8: with `ansi`, PC-98 sequences turned into
// the ANSI ones that mean the same (for a terminal); without, plain text
// with every sequence and carriage return removed (for a file or a pipe).
std::string terminal_text(std::string_view text, bool ansi);
// Writes to standard output (ANSI when it is a terminal, plain otherwise)
// or, as a copy of the screen's text, plain to standard error; flushed.
void terminal_write(std::string_view text, bool to_stdout);

}  // namespace console
