// Outside bytes (paths, script and settings text) fit to put in a message:
// what is not UTF-8 and every control character (a newline that would
// forge a second line, an escape that would steer the terminal) is written
// as \xNN, and a backslash as two, so the message is one line of UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// At most `max_characters` characters of `text` (0: all of it), "..." when
// cut.
std::string message_quote(std::string_view text, std::size_t max_characters = 0);
