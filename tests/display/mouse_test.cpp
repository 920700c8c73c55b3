/*
 * Moves the simulated mouse and checks the position and buttons the kit reports. A test adds
 * motion counts or sets button bits on the machine, lets a retrace pass and reads a copy of the
 * state. Motion becomes pixels as eight times the counts over the ratio, and what the division
 * leaves over carries into the next tick. The fixture boots the machine before starting the mouse
 * and ends the mouse before the base class tears down.
 */
#include "display/mouse.h"
#include "kit_fixture.h"
#include "machine/input.h"

namespace kit_test {
namespace {

class Mouse : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        mouse_start(0, 4);
    }
    void TearDown() override {
        mouse_end();
        KitTest::TearDown();
    }
    // One retrace with `dx` counts of motion; returns the new x.
    static int tick(int dx, int dy = 0) {
        // The retrace is what turns pending motion into a new position, so the counts must be
        // added before waiting and the state read after.
        machine::mouse_motion_add(dx, dy);
        machine::wait_retrace();
        return mouse_state_copy().x;
    }
};

struct Moves {
    const char* name;
    int ratio;
    int start;
    std::vector<int> counts;  // per tick
    std::vector<int> xs;      // x after each tick
};

TEST_F(Mouse, PositionAdvancesByEightTimesTheCountOverTheRatioWithRemainder) {
    // Division cuts towards zero and the remainder keeps its sign. Back and forth at ratio 12 runs
    // 8, 0, -8, then -16, which is one pixel left with -4 over; the last count makes that 4, so x
    // stays 207.
    const std::vector<Moves> cases = {
        // remainders 8, 4, 0
        {"sensitivity 3, one count a tick", 12, 208, {1, 1, 1}, {208, 209, 210}},
        {"sensitivity 3, to the left", 12, 208, {-1, -1, -1}, {208, 207, 206}},
        {"sensitivity 3, back and forth", 12, 208, {1, -1, -1, -1, 1}, {208, 208, 208, 207, 207}},
        {"sensitivity 1", 4, 208, {1, 3, -2}, {210, 216, 212}},
        {"sensitivity 2", 8, 208, {5, -7}, {213, 206}},
        {"sensitivity 4", 16, 208, {1, 1, 1, 1, -1}, {208, 209, 209, 210, 210}},
        {"no motion keeps the remainder", 12, 208, {1, 0, 0, 1}, {208, 208, 208, 209}},
        {"the most counts one tick carries", 8, 100, {127, -127}, {227, 100}},
    };
    for (const Moves& c : cases) {
        SCOPED_TRACE(c.name);
        // A position set inside the range keeps the remainder. Back and forth ends with 4 over,
        // which would make the next case's first tick 12 / 4 = 3 pixels instead of 2, so the mouse
        // is started afresh.
        mouse_start(0, 4);
        mouse_set_range(17, 177, 399, 191);
        mouse_set_ratio(c.ratio, c.ratio);
        mouse_set_position(c.start, 184);
        for (std::size_t i = 0; i < c.counts.size(); ++i) EXPECT_EQ(tick(c.counts[i]), c.xs[i]) << "tick " << i;
    }
}

TEST_F(Mouse, ClampingDropsTheRemainder) {
    mouse_set_range(17, 177, 399, 191);
    mouse_set_ratio(12, 12);
    mouse_set_position(398, 184);
    EXPECT_EQ(tick(1), 398);   // remainder 8
    EXPECT_EQ(tick(3), 399);   // 32 / 12: 400, clamped; the remainder 8 is dropped
    EXPECT_EQ(tick(-1), 399);  // -8
    EXPECT_EQ(tick(-1), 398);  // -16 / 12: one pixel, -4 left (a kept 8 would give 399)
    mouse_set_position(17, 184);
    EXPECT_EQ(tick(-5), 17);
    EXPECT_EQ(tick(2), 18);  // 16 / 12, nothing carried from the clamp
}

TEST_F(Mouse, SetPositionClampsAndZeroesOnlyTheClampedAxis) {
    mouse_set_ratio(12, 12);
    mouse_set_range(17, 177, 399, 191);
    mouse_set_position(208, 184);
    tick(1, 1);                    // remainders 8 and 8
    mouse_set_position(500, 185);  // x clamped, y not
    MouseState s = mouse_state_copy();
    EXPECT_EQ(s.x, 399);
    EXPECT_EQ(s.y, 185);
    tick(-1, 1);
    s = mouse_state_copy();
    EXPECT_EQ(s.x, 399);  // -8 / 12
    EXPECT_EQ(s.y, 186);  // 16 / 12: the kept 8 made it a pixel
}

TEST_F(Mouse, RangeChangeLeavesThePosition) {
    mouse_set_position(600, 300);
    mouse_set_range(17, 177, 399, 191);
    EXPECT_EQ(mouse_state_copy().x, 600);
    // The new range takes hold at the next tick: 601 is clamped to 399.
    EXPECT_EQ(tick(1), 399);
}

TEST_F(Mouse, RetraceHandlerCountsFramesAndTakesTheButtons) {
    EXPECT_EQ(kit.frame_counter, 0);
    machine::mouse_buttons_set(machine::kButtonRight);
    frame_wait();
    EXPECT_EQ(kit.frame_counter, 1);
    EXPECT_EQ(mouse_state_copy().buttons, 2);
    machine::mouse_buttons_set(machine::kButtonLeft | machine::kButtonRight);
    frame_wait();
    EXPECT_EQ(mouse_state_copy().buttons, 3);
    // The counter wraps after 65535, so the next retrace brings it to 0.
    kit.frame_counter = 65535;
    frame_wait();
    EXPECT_EQ(kit.frame_counter, 0);
    // Once the mouse has ended, a retrace no longer counts, so the counter stays 0.
    mouse_end();
    frame_wait();
    EXPECT_EQ(kit.frame_counter, 0);
}

TEST_F(Mouse, DefaultsMoveOnePixelPerCountOverTheWholeScreen) {
    mouse_set_position(0, 0);
    EXPECT_EQ(tick(-3, -3), 0);
    EXPECT_EQ(tick(100, 0), 100);
    mouse_set_position(5000, 5000);
    const MouseState s = mouse_state_copy();
    EXPECT_EQ(s.x, 639);
    EXPECT_EQ(s.y, 399);
}

TEST_F(Mouse, RatioZeroDoesNotDivideByZero) {
    mouse_set_ratio(0, -5);
    mouse_set_position(100, 100);
    tick(1, 1);
    const MouseState s = mouse_state_copy();
    // A ratio of 0 or below acts as 1, so one count gives 8 / 1 = 8 pixels.
    EXPECT_EQ(s.x, 108);
    EXPECT_EQ(s.y, 108);
}

}  // namespace
}  // namespace kit_test
