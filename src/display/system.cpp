#include "display/system.h"

#include "machine/bios_area.h"
#include "machine/clock.h"
#include "machine/input.h"

namespace {

constexpr int kBiosFlagAddress = 0x500;
constexpr std::uint8_t kBiosFlagBit = 0x20;

}  // namespace

// No resident 30-line driver exists on this machine: the answer is below
// 128 and the driver calls have nobody to tell.
int line30_detect() { return 0; }
void line30_begin() {}
void line30_end() {}
void line30_set_mode(unsigned /*bits*/) {}

// The break is the machine's (its DOS break vector), never the process's
// SIGINT: that one is the host's quit request.
void ctrl_c_ignore() { machine::break_ignore_set(true); }
void ctrl_c_restore() { machine::break_ignore_set(false); }

void bios_flag_set() { machine::bios_work_byte(kBiosFlagAddress) |= kBiosFlagBit; }

void bios_flag_clear() { machine::bios_work_byte(kBiosFlagAddress) &= std::uint8_t(~kBiosFlagBit); }

void interrupt_wait() { machine::idle(); }
