// Writing scripts: the input recorder.
#include <algorithm>

#include "host/common/script.h"

namespace host {
namespace {

// The largest numbers one script line takes.
constexpr std::uint64_t kMaxWait = 100'000'000;
constexpr int kMaxMove = 1'000'000;

const char* command_word(Command command) {
    switch (command) {
    case Command::kText: return "text";
    case Command::kAttrs: return "attrs";
    default: return "screenshot";
    }
}

// NAME.EXT becomes NAME_replay.EXT, so a replay keeps the original.
std::string replay_name(const std::string& name) {
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot <= slash + 1))
        return name + "_replay";
    return name.substr(0, dot) + "_replay" + name.substr(dot);
}

}  // namespace

void InputRecorder::header(const std::vector<std::string>& program_args, bool slow_timer_clock) {
    std::string command = "quindel --headless";
    if (slow_timer_clock) command += " --timer-clock 1.9968";
    command += " --script FILE";
    for (const auto& a : program_args) command += " " + a;
    out_ << "# quindel: a recorded game, one block of input per retrace\n"
         << "# replay: " << command << "\n"
         << "# (with the records the game started with, for the same run: --records FILE)\n";
    out_.flush();
}

void InputRecorder::wait_lines(std::uint64_t retraces) {
    while (retraces > 0) {
        const std::uint64_t n = std::min(retraces, kMaxWait);
        out_ << "wait " << n << '\n';
        retraces -= n;
    }
}

void InputRecorder::wait_for(std::uint64_t number) {
    if (number > at_) wait_lines(number - at_);
    at_ = number;
}

void InputRecorder::retrace(std::uint64_t number, const RetraceInput& in) {
    const bool buttons_changed = in.buttons != buttons_;
    const bool shift_changed = in.shift != shift_;
    const bool quit_begins = in.quit && !quit_;
    if (in.dx == 0 && in.dy == 0 && !buttons_changed && !shift_changed && in.keys.empty() &&
        !quit_begins && in.captures.empty())
        return;
    wait_for(number);
    for (int dx = in.dx, dy = in.dy; dx != 0 || dy != 0;) {
        const int step_x = std::clamp(dx, -kMaxMove, kMaxMove);
        const int step_y = std::clamp(dy, -kMaxMove, kMaxMove);
        out_ << "move " << step_x << ' ' << step_y << '\n';
        dx -= step_x;
        dy -= step_y;
    }
    static constexpr struct {
        std::uint8_t bit;
        const char* name;
    } kButtons[] = {{0x01, "left"}, {0x02, "right"}};
    for (const auto& b : kButtons) {
        if ((in.buttons & b.bit) && !(buttons_ & b.bit)) out_ << "press " << b.name << '\n';
        if (!(in.buttons & b.bit) && (buttons_ & b.bit)) out_ << "release " << b.name << '\n';
    }
    buttons_ = in.buttons;
    if (shift_changed) out_ << "shift " << (in.shift ? "down" : "up") << '\n';
    shift_ = in.shift;
    for (const std::uint16_t code : in.keys) {
        const std::string name = script_key_name(code);
        if (!name.empty()) {
            out_ << "key " << name << '\n';
        } else {
            // The script has no name for this key; the game only tells ESC
            // from the rest, so another key that is not ESC stands in.
            out_ << "key f10  # stands for key code 0x" << std::hex << code << std::dec
                 << ", which has no script name\n";
        }
    }
    for (const auto& capture : in.captures)
        out_ << command_word(capture.command) << ' ' << replay_name(capture.name) << '\n';
    if (quit_begins) out_ << "quit\n";
    quit_ = quit_ || in.quit;
    out_.flush();
}

void InputRecorder::finish(std::uint64_t last) {
    wait_lines(at_ <= last ? last + 1 - at_ : 1);
    out_.flush();
}

}  // namespace host
