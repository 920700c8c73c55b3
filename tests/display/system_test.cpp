/*
 * Checks that ignoring and restoring the break acts on the simulated machine while the process
 * keeps its own SIGINT handler, and that the BIOS flag changes a single bit.
 */
#include <csignal>

#include "display/system.h"
#include "kit_fixture.h"
#include "machine/bios_area.h"
#include "machine/input.h"

namespace kit_test {
namespace {

class System : public KitTest {};

void on_interrupt(int) {}

sighandler_t interrupt_handler() {
    struct sigaction now = {};
    // A null new action makes this a query, so the installed handler stays in place.
    sigaction(SIGINT, nullptr, &now);
    return now.sa_handler;
}

// The machine's break is ignored and comes back; the process's SIGINT,
// the host's, is never touched.
TEST_F(System, BreakIsIgnoredAndComesBackAndSigintStaysTheHosts) {
    std::signal(SIGINT, on_interrupt);
    EXPECT_FALSE(machine::break_ignored());
    ctrl_c_ignore();
    EXPECT_TRUE(machine::break_ignored());
    ctrl_c_ignore();
    // Ignoring is a state, not a count: one restore undoes two calls.
    ctrl_c_restore();
    EXPECT_FALSE(machine::break_ignored());
    ctrl_c_restore();
    EXPECT_FALSE(machine::break_ignored());
    EXPECT_EQ(interrupt_handler(), on_interrupt);
    std::signal(SIGINT, SIG_DFL);
}

TEST_F(System, BiosFlagIsBit5OfByte0500) {
    machine::bios_work_byte(0x500) = 0x41;
    // 0x41 | 0x20 = 0x61; the other bits stay.
    bios_flag_set();
    EXPECT_EQ(machine::bios_work_byte(0x500), 0x61);
    bios_flag_clear();
    EXPECT_EQ(machine::bios_work_byte(0x500), 0x41);
}

TEST_F(System, NoThirtyLineDriverAnswers) { EXPECT_LT(line30_detect(), 128); }

}  // namespace
}  // namespace kit_test
