/*
 * Holds input in two stages: what the host has given, and what the program can read.
 * input_latch(), run at each retrace before the retrace handler, moves motion, buttons, shift and
 * keystrokes from the first stage to the second. Program reads such as bus_mouse_read() and
 * key_buffer_take() use up the latched stage only.
 */
#include "machine/input.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace machine {
namespace {

struct InputState {
    // What the host gave since the last retrace.
    long long motion_x = 0;
    long long motion_y = 0;
    std::uint8_t buttons = 0;
    bool shift = false;
    std::deque<std::uint16_t> typed;
    // What the machine latched at the last retrace.
    MouseSample sample{};
    std::deque<std::uint16_t> buffer;
    std::uint8_t key_state[kKeyStateGroups] = {};
    bool break_ignored = false;
};

InputState state;

// Takes what fits in one sample and leaves the rest in `motion` for later retraces: 300 counts go
// out as 127, 127 and 46.
std::int8_t take_count(long long& motion) {
    const long long step = std::clamp(motion, -127LL, 127LL);
    motion -= step;
    return static_cast<std::int8_t>(step);
}

}  // namespace

void mouse_motion_add(int dx, int dy) {
    state.motion_x += dx;
    state.motion_y += dy;
}
void mouse_buttons_set(std::uint8_t buttons) { state.buttons = buttons & 3; }
std::uint8_t mouse_buttons_pending() { return state.buttons; }
void mouse_motion_pending(long long& dx, long long& dy) {
    dx = state.motion_x;
    dy = state.motion_y;
}
void key_type(std::uint16_t code) { state.typed.push_back(code); }
void shift_set(bool held) { state.shift = held; }
// Keys typed but not yet latched count too, so this can be false while key_buffer_waiting() is
// also false.
bool key_input_idle() { return state.typed.empty() && state.buffer.empty(); }
void break_ignore_set(bool ignored) { state.break_ignored = ignored; }
bool break_ignored() { return state.break_ignored; }

// Reading uses up the motion but not the buttons: a second read before the next retrace gives zero
// motion and the same buttons.
MouseSample bus_mouse_read() {
    const MouseSample sample = state.sample;
    state.sample.dx = 0;
    state.sample.dy = 0;
    return sample;
}

bool key_buffer_waiting() { return !state.buffer.empty(); }

std::uint16_t key_buffer_take() {
    // A stored code of 0 would look the same as an empty buffer; key_buffer_waiting() tells them
    // apart.
    if (state.buffer.empty()) return 0;
    const std::uint16_t code = state.buffer.front();
    state.buffer.pop_front();
    return code;
}

// Keys still in `typed` survive and reach the buffer at the next retrace.
void key_flush() { state.buffer.clear(); }

std::uint8_t key_state_group(int group) {
    return group >= 0 && group < kKeyStateGroups ? state.key_state[group] : 0;
}

void input_latch() {
    state.sample.dx = take_count(state.motion_x);
    state.sample.dy = take_count(state.motion_y);
    state.sample.buttons = state.buttons;
    // Changes the shift bit alone; the group's other bits stay.
    if (state.shift) state.key_state[kShiftGroup] |= kShiftBit;
    else state.key_state[kShiftGroup] &= ~kShiftBit;
    // The BIOS buffer holds 16 keys; further keystrokes are lost, as on the
    // machine.
    while (!state.typed.empty()) {
        if (state.buffer.size() < kKeyBufferSize) state.buffer.push_back(state.typed.front());
        state.typed.pop_front();
    }
}

void input_reset() { state = InputState{}; }

}  // namespace machine
