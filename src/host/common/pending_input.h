// The one way input reaches the machine, in every host: gathered between
// two retraces and given to the machine (and to the recording) all at once
// just before the next retrace, so each retrace sees everything that
// happened before it. In a real-time host (kTaps) a click or a tap of SHIFT
// shorter than a frame is seen down at one retrace (and up at the next),
// not lost. A script's input (kLevels) keeps the script language's meaning:
// input given before a wait is seen by the retrace handler of the next
// retrace, as the buttons and SHIFT stand then (a press and a release
// before one wait cancel out). No platform here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/common/input_recorder.h"
#include "host/common/script.h"

namespace host {

// Retraces from the start for which --skip-opening holds SHIFT: the game
// looks at it once its data files are loaded, within the first few.
constexpr std::uint64_t kSkipOpeningRetraces = 112;

enum class ShiftKey { kLeft, kRight };

class PendingInput {
public:
    enum class Mode { kTaps, kLevels };
    explicit PendingInput(Mode mode = Mode::kTaps) : mode_(mode) {}

    void motion(int count_x, int count_y) {
        dx_ += count_x;
        dy_ += count_y;
    }
    // `bits`: one button or more (machine::kButtonLeft, kButtonRight).
    void button(std::uint8_t bits, bool down);
    void shift(ShiftKey key, bool down);
    void key(std::uint16_t code) { keys_.push_back(code); }
    void capture(Capture capture) { captures_.push_back(std::move(capture)); }
    // The host no longer sees the mouse, or the keyboard: what it held is
    // let go.
    void buttons_release() { buttons_ = pressed_ = 0; }
    void shift_release() { left_shift_ = right_shift_ = false; }
    // Nothing is held any more, not even a tap not yet delivered.
    void release_all() {
        buttons_release();
        shift_release();
        shift_pressed_ = false;
    }

    // SHIFT held from the start up to retrace `last` (--skip-opening), as
    // a player holds it to skip the opening.
    void shift_hold_until(std::uint64_t last) { shift_held_until_ = last; }

    // Gives the machine what was gathered, as the input before retrace
    // `number`, and notes it in `recorder` (if any); `quit`: the quit
    // request stands.
    void deliver(std::uint64_t number, bool quit, InputRecorder* recorder);

private:
    Mode mode_;
    int dx_ = 0;  // counts not yet given to the machine
    int dy_ = 0;
    std::uint8_t buttons_ = 0;
    std::uint8_t pressed_ = 0;  // went down since the last retrace
    bool left_shift_ = false;
    bool right_shift_ = false;
    bool shift_pressed_ = false;
    std::uint64_t shift_held_until_ = 0;
    std::vector<std::uint16_t> keys_;
    std::vector<Capture> captures_;  // taken since the last retrace
};

// Gives `input` what a script's input line gives (move, path, press,
// release, key, shift; any other line gives nothing). True when the line is
// done; false while a path has items left, one a retrace, `path_at` the
// next (back to 0 once it is done).
bool script_line_input(const ScriptLine& line, std::size_t& path_at, PendingInput& input);

}  // namespace host
