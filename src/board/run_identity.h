// What makes two run files the same run for the board: their header and
// commands, line by line, whatever comments, blank lines, line ends and
// spaces around them differ (a comment changes no replay), as a SHA-256.
#pragma once

#include <string>
#include <string_view>

namespace board {

std::string run_fingerprint(std::string_view run);

}  // namespace board
