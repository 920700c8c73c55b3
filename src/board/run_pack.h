// Run files as the board keeps them: compressed with zlib, and back, never
// to more than a run file may hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace board {

std::string pack_run(std::string_view text);
// The text again, or nullopt for bytes that are not a packed run of at most
// `max_size` bytes.
std::optional<std::string> unpack_run(std::string_view packed, std::size_t max_size);

}  // namespace board
