// Player names on the board: what a submitted name becomes, or why it is
// refused. A name is shown on pages and in logs, so it holds no control
// characters and no markup delimiters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace board {

constexpr std::size_t kNameMaxCharacters = 16;

// The name trimmed of spaces at both ends when it is one to 16 printable
// characters of valid UTF-8 without < > & " ', or nullopt.
std::optional<std::string> board_name(std::string_view submitted);

}  // namespace board
