/*
 * Checks how host input reaches a program running on the machine. Each test posts mouse motion,
 * buttons, keys or shift through the setter calls, lets machine::wait_retrace() deliver them, then
 * reads them back through the bus mouse, key buffer and key state calls. The fixture boots the
 * machine before each test, so no input is pending at the start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/clock.h"
#include "machine/input.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { machine::boot(machine::TimerClock::k2_4576MHz, nullptr); }
};

TEST_F(InputTest, LargeMotionIsSplitAcrossRetracesAt127) {
    struct Case {
        int dx, dy;
        std::vector<int> xs, ys;
    };
    const Case cases[] = {
        {300, 0, {127, 127, 46, 0}, {0, 0, 0, 0}},
        {-130, 5, {-127, -3, 0}, {5, 0, 0}},
        {127, -127, {127, 0}, {-127, 0}},
    };
    for (const auto& c : cases) {
        machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
        machine::mouse_motion_add(c.dx, c.dy);
        // Motion that one read cannot carry waits for the next retrace: 300 comes out as 127, 127
        // and 46. The closing 0 shows that nothing is left over.
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            machine::wait_retrace();
            const auto sample = machine::bus_mouse_read();
            EXPECT_EQ(sample.dx, c.xs[i]) << c.dx << " retrace " << i;
            EXPECT_EQ(sample.dy, c.ys[i]) << c.dy << " retrace " << i;
        }
    }
}

TEST_F(InputTest, InputWaitsForTheNextRetrace) {
    machine::mouse_motion_add(10, 0);
    machine::mouse_buttons_set(machine::kButtonLeft);
    machine::key_type(machine::kKeyEsc);
    machine::shift_set(true);
    EXPECT_EQ(machine::bus_mouse_read().buttons, 0);
    EXPECT_FALSE(machine::key_buffer_waiting());
    EXPECT_EQ(machine::key_state_group(machine::kShiftGroup), 0);
    machine::wait_retrace();
    const auto sample = machine::bus_mouse_read();
    EXPECT_EQ(sample.dx, 10);
    EXPECT_EQ(sample.buttons, machine::kButtonLeft);
    EXPECT_EQ(machine::key_buffer_take(), machine::kKeyEsc);
    EXPECT_EQ(machine::key_state_group(machine::kShiftGroup), machine::kShiftBit);
    // The counts are read once; the buttons stay.
    EXPECT_EQ(machine::bus_mouse_read().dx, 0);
    EXPECT_EQ(machine::bus_mouse_read().buttons, machine::kButtonLeft);
}

TEST_F(InputTest, KeyBufferHoldsSixteenKeys) {
    // More keys than the buffer holds: the earliest ones are kept in order and the late ones are
    // dropped.
    for (int i = 0; i < 20; ++i) machine::key_type('a' + i);
    machine::wait_retrace();
    int taken = 0;
    while (machine::key_buffer_waiting()) {
        EXPECT_EQ(machine::key_buffer_take(), 'a' + taken);
        ++taken;
    }
    EXPECT_EQ(taken, machine::kKeyBufferSize);
    // Taking from an empty buffer gives 0.
    EXPECT_EQ(machine::key_buffer_take(), 0);
}

}  // namespace
