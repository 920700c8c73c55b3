// The board's secrets and fingerprints: a fresh token for a name, the
// SHA-256 that stands for a token or a run's content, and a comparison of
// two fingerprints that takes the same time wherever they differ.
#pragma once

#include <string>
#include <string_view>

namespace board {

// 32 random bytes from the kernel, as 64 hex digits.
std::string new_token();
// Lower-case hex of the SHA-256 of `data`.
std::string sha256_hex(std::string_view data);
// Equal lengths and bytes, in time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace board
