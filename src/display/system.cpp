#include "display/system.h"

#include <csignal>

#include "display/kit_parts.h"
#include "machine/bios_area.h"
#include "machine/clock.h"

namespace {

constexpr int kBiosFlagAddress = 0x500;
constexpr std::uint8_t kBiosFlagBit = 0x20;

display::SystemParts& system_parts() { return display::kit_parts.system; }

}  // namespace

// No resident 30-line driver exists on this machine: the answer is below
// 128 and the driver calls have nobody to tell.
int line30_detect() { return 0; }
void line30_begin() {}
void line30_end() {}
void line30_set_mode(unsigned /*bits*/) {}

void ctrl_c_ignore() {
    display::SystemParts& s = system_parts();
    if (s.interrupt_ignored) return;  // keep the action from before the first call
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGINT, &ignore, &s.saved_interrupt_action) == 0) s.interrupt_ignored = true;
}

void ctrl_c_restore() {
    display::SystemParts& s = system_parts();
    if (!s.interrupt_ignored) return;
    sigaction(SIGINT, &s.saved_interrupt_action, nullptr);
    s.interrupt_ignored = false;
}

void bios_flag_set() { machine::bios_work_byte(kBiosFlagAddress) |= kBiosFlagBit; }

void bios_flag_clear() {
    machine::bios_work_byte(kBiosFlagAddress) &= std::uint8_t(~kBiosFlagBit);
}

void interrupt_wait() { machine::idle(); }
