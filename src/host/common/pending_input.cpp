/*
 * Mouse counts, buttons, SHIFT and keys gather in one object, and deliver() hands them to the
 * machine and then to the recorder, clearing the one-time parts while the held levels stay.
 * script_line_input() feeds the same object from parsed script lines.
 */
#include "host/common/pending_input.h"

#include "machine/input.h"

namespace host {

void PendingInput::button(std::uint8_t bits, bool down) {
    if (down) {
        buttons_ |= bits;
        // A press and a release between two retraces leave buttons_ without the bit, but pressed_
        // keeps it, and the OR in deliver() shows the button down once.
        if (mode_ == Mode::kTaps) pressed_ |= bits;
    } else {
        buttons_ &= ~bits;
    }
}

void PendingInput::shift(ShiftKey key, bool down) {
    (key == ShiftKey::kLeft ? left_shift_ : right_shift_) = down;
    if (down && mode_ == Mode::kTaps) shift_pressed_ = true;
}

bool script_line_input(const ScriptLine& line, std::size_t& path_at, PendingInput& input) {
    switch (line.command) {
    case Command::kMove: input.motion(static_cast<int>(line.number), static_cast<int>(line.number2)); break;
    case Command::kPath:
        if (path_at < line.path.size()) {
            const auto [dx, dy] = line.path[path_at++];
            input.motion(dx, dy);
            return false;
        }
        // A path of three items returns false three times; the fourth call lands here, moves
        // nothing and resets the index for the next path.
        path_at = 0;
        break;
    case Command::kPress:
    case Command::kRelease:
        input.button(static_cast<std::uint8_t>(line.number), line.command == Command::kPress);
        break;
    case Command::kKey: input.key(static_cast<std::uint16_t>(line.number)); break;
    case Command::kShift: input.shift(ShiftKey::kLeft, line.number != 0); break;
    default: break;
    }
    return true;
}

void PendingInput::deliver(std::uint64_t number, bool quit, InputRecorder* recorder) {
    RetraceInput in;
    in.dx = dx_;
    in.dy = dy_;
    in.buttons = buttons_ | pressed_;
    in.shift = left_shift_ || right_shift_ || shift_pressed_ || number <= shift_held_until_;
    // The held buttons and SHIFT keys are left alone, so they are reported again at the next
    // retrace.
    pressed_ = 0;
    shift_pressed_ = false;
    in.keys.swap(keys_);
    in.captures.swap(captures_);
    in.quit = quit;
    dx_ = dy_ = 0;

    if (in.dx != 0 || in.dy != 0) machine::mouse_motion_add(in.dx, in.dy);
    machine::mouse_buttons_set(in.buttons);
    machine::shift_set(in.shift);
    for (const std::uint16_t code : in.keys) machine::key_type(code);
    if (recorder) recorder->retrace(number, in);
}

}  // namespace host
