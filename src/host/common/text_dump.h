// The text screen as text: what scripts wait for and what they dump.
#pragma once

#include <string>

namespace host {

// One row as characters, each double-width character counting as one, an
// empty cell as a blank (UTF-8).
std::string text_row_characters(int row);
// True when `text` stands on some row.
bool text_screen_contains(const std::string& text);
// 25 lines of 80 cells: a double-width character in its left cell, a blank in
// its right cell and in every empty cell.
std::string text_screen_dump();
// 25 lines of 80 letters: k b r m g c y w for a visible cell's colour, '.'
// for a cell that is not visible or holds no character.
std::string text_attrs_dump();

}  // namespace host
