#include <csignal>

#include "display/system.h"
#include "kit_fixture.h"
#include "machine/bios_area.h"

namespace kit_test {
namespace {

class System : public KitTest {};

void on_interrupt(int) {}

sighandler_t interrupt_handler() {
    struct sigaction now = {};
    sigaction(SIGINT, nullptr, &now);
    return now.sa_handler;
}

TEST_F(System, BreakIsIgnoredAndTheFormerHandlerComesBack) {
    std::signal(SIGINT, on_interrupt);
    ctrl_c_ignore();
    EXPECT_EQ(interrupt_handler(), SIG_IGN);
    ctrl_c_ignore();  // a second call must not make "ignore" the one to restore
    ctrl_c_restore();
    EXPECT_EQ(interrupt_handler(), on_interrupt);
    ctrl_c_restore();
    EXPECT_EQ(interrupt_handler(), on_interrupt);
    std::signal(SIGINT, SIG_DFL);
}

TEST_F(System, BiosFlagIsBit5OfByte0500) {
    machine::bios_work_byte(0x500) = 0x41;
    bios_flag_set();
    EXPECT_EQ(machine::bios_work_byte(0x500), 0x61);
    bios_flag_clear();
    EXPECT_EQ(machine::bios_work_byte(0x500), 0x41);
}

TEST_F(System, NoThirtyLineDriverAnswers) {
    EXPECT_LT(line30_detect(), 128);
}

}  // namespace
}  // namespace kit_test
