// The console's escape sequences: ESC followed by '[' and parameters
// (ESC[2J, ESC[>5h, ESC[21m ...) or by one character (ESC *, ESC = r c).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace console {

struct Escape {
    bool csi = false;         // ESC [ ...
    char marker = 0;          // '>' or '?' after the bracket, else 0
    std::vector<int> params;  // empty parameters are -1
    char final = 0;           // the closing character (or the one after ESC)
    std::string_view extra;   // ESC = : the row and column bytes
};

// Parses the sequence at text[0] == ESC; returns the bytes it covers. A
// sequence cut off by the end of the text covers the rest.
std::size_t escape_parse(std::string_view text, Escape& escape);

// The parameter at `index`, or `fallback` when absent or empty.
int escape_param(const Escape& escape, std::size_t index, int fallback);

}  // namespace console
