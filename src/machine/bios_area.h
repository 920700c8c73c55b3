// The BIOS work area of the machine (0000:0400 to 0000:05FF): bytes that
// programs set and clear to tell the firmware about themselves.
#pragma once

#include <cstdint>

namespace machine {

constexpr int kBiosAreaFirst = 0x400;
constexpr int kBiosAreaLast = 0x5FF;

// The byte at a linear address in 0x400..0x5FF; other addresses reach a
// scratch byte that nothing else reads, so a stray access harms nothing.
std::uint8_t& bios_work_byte(int address);
// Power-on state: every byte 0.
void bios_area_reset();

}  // namespace machine
