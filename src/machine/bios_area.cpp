#include "machine/bios_area.h"

#include <cstring>

namespace machine {
namespace {

std::uint8_t area[kBiosAreaLast - kBiosAreaFirst + 1];
std::uint8_t scratch;

}  // namespace

std::uint8_t& bios_work_byte(int address) {
    if (address < kBiosAreaFirst || address > kBiosAreaLast) {
        scratch = 0;
        return scratch;
    }
    return area[address - kBiosAreaFirst];
}

void bios_area_reset() { std::memset(area, 0, sizeof area); }

}  // namespace machine
