#include "display/mouse.h"

#include <algorithm>

#include "display/kit_parts.h"
#include "machine/clock.h"
#include "machine/input.h"
#include "machine/video.h"

namespace {

using display::kit_parts;
using Axis = display::MouseAxis;

// Eight times the count plus the carried remainder, divided by the ratio;
// C++ division truncates toward zero and leaves the remainder the sign of v.
int axis_move(Axis& axis, int position, int count) {
    if (count == 0) return position;
    const int v = 8 * count + axis.remainder;
    const int q = v / axis.ratio;
    axis.remainder = v - q * axis.ratio;
    position += q;
    if (position < axis.min) {
        position = axis.min;
        axis.remainder = 0;
    }
    if (position > axis.max) {
        position = axis.max;
        axis.remainder = 0;
    }
    return position;
}

void retrace_handler() {
    kit.frame_counter = std::uint16_t(kit.frame_counter + 1);
    const machine::MouseSample sample = machine::bus_mouse_read();
    kit.mouse_state.buttons = sample.buttons & (machine::kButtonLeft | machine::kButtonRight);
    kit.mouse_state.x = std::int16_t(axis_move(kit_parts.mouse.x, kit.mouse_state.x, sample.dx));
    kit.mouse_state.y = std::int16_t(axis_move(kit_parts.mouse.y, kit.mouse_state.y, sample.dy));
}

int clamp_axis(Axis& axis, int value) {
    if (value < axis.min) {
        axis.remainder = 0;
        return axis.min;
    }
    if (value > axis.max) {
        axis.remainder = 0;
        return axis.max;
    }
    return value;
}

// A ratio below 1 would divide by zero; the slowest sensible ratio is 1.
int ratio_sane(int ratio) { return std::max(ratio, 1); }

}  // namespace

void mouse_start(int /*colour0*/, int /*colour1*/) {
    // The pointer is never shown, so its colours have nothing to paint.
    kit_parts.mouse = display::MouseParts{};
    kit.mouse_state.x = machine::kScreenWidth / 2;
    kit.mouse_state.y = machine::kScreenHeight / 2;
    kit.mouse_state.buttons = 0;
    // Motion from before the start is not the player's.
    machine::bus_mouse_read();
    kit.frame_counter = 0;
    machine::retrace_hook_set(retrace_handler);
}

void mouse_end() { machine::retrace_hook_set(nullptr); }

void mouse_set_position(int x, int y) {
    kit.mouse_state.x = std::int16_t(clamp_axis(kit_parts.mouse.x, x));
    kit.mouse_state.y = std::int16_t(clamp_axis(kit_parts.mouse.y, y));
}

void mouse_set_ratio(int ratio_x, int ratio_y) {
    kit_parts.mouse.x.ratio = ratio_sane(ratio_x);
    kit_parts.mouse.y.ratio = ratio_sane(ratio_y);
}

void mouse_set_range(int x1, int y1, int x2, int y2) {
    kit_parts.mouse.x.min = x1;
    kit_parts.mouse.x.max = x2;
    kit_parts.mouse.y.min = y1;
    kit_parts.mouse.y.max = y2;
}

void mouse_carried(int& x, int& y) {
    x = kit_parts.mouse.x.remainder;
    y = kit_parts.mouse.y.remainder;
}

MouseState mouse_state_copy() {
    // One thread, interrupts only at idle: a plain copy is already atomic.
    MouseState copy;
    copy.x = kit.mouse_state.x;
    copy.y = kit.mouse_state.y;
    copy.buttons = kit.mouse_state.buttons;
    return copy;
}
