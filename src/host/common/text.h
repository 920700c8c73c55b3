// Small pieces of text handling the hosts and the benchmarks share: a
// line's blanks trimmed, a whole number read in a range. (Quoting a text in
// a message is the messages' own.)
#pragma once

#include <string>

namespace host {

// `text` without the spaces, tabs and carriage returns at its ends.
std::string text_trimmed(const std::string& text);

// True with `value` set when `text` is a whole decimal number (a sign, and
// blanks before it, allowed) from `low` to `high`; false for anything else,
// trailing characters and numbers too large to read included.
bool text_whole_number(const std::string& text, long long low, long long high, long long& value);
bool text_whole_number(const std::string& text, int low, int high, int& value);

}  // namespace host
