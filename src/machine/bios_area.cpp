#include "machine/bios_area.h"

#include <cstring>

namespace machine {
namespace {

struct BiosArea {
    std::uint8_t bytes[kBiosAreaLast - kBiosAreaFirst + 1];
    std::uint8_t scratch;  // what an address outside the area reads and writes
};

BiosArea bios;

}  // namespace

std::uint8_t& bios_work_byte(int address) {
    if (address < kBiosAreaFirst || address > kBiosAreaLast) {
        bios.scratch = 0;
        return bios.scratch;
    }
    return bios.bytes[address - kBiosAreaFirst];
}

void bios_area_reset() { std::memset(bios.bytes, 0, sizeof bios.bytes); }

}  // namespace machine
