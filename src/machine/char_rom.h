// The character ROM's data, generated at build time from GNU Unifont.
#pragma once

#include <cstdint>

namespace machine::char_rom {

constexpr int kJisSide = 94;  // rows and columns 0x21..0x7E

extern const std::uint8_t kHalfwidth[256][16];
extern const std::uint8_t kHalfwidthPresent[256];
extern const std::uint8_t kFullwidth[kJisSide * kJisSide][32];
extern const std::uint8_t kFullwidthPresent[kJisSide * kJisSide];

}  // namespace machine::char_rom
