// Writing scripts: each retrace's input as the lines that give it again.
#include <algorithm>

#include "host/common/script.h"

namespace host {
namespace {

// The largest numbers one script line takes.
constexpr std::uint64_t kMaxWait = 100'000'000;
constexpr int kMaxMove = 1'000'000;
// Items of one path line as written: short lines, for a person's eye.
constexpr std::size_t kPathLineItems = 48;
// Still retraces inside a path cost two characters each as "0" items; a
// longer stillness ends the path and becomes a wait.
constexpr std::uint64_t kPathStillGap = 3;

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

bool fits_a_path(int dx, int dy) { return dx >= -kMaxMove && dx <= kMaxMove && dy >= -kMaxMove && dy <= kMaxMove; }

}  // namespace

void ScriptWriter::wait_lines(std::uint64_t retraces) {
    while (retraces > 0) {
        const std::uint64_t n = std::min(retraces, kMaxWait);
        out_ << "wait " << n << '\n';
        retraces -= n;
    }
}

void ScriptWriter::wait_for(std::uint64_t number) {
    if (number > at_) wait_lines(number - at_);
    at_ = std::max(at_, number);
}

void ScriptWriter::path_flush() {
    if (path_.empty()) return;
    out_ << "path";
    for (const auto& [dx, dy] : path_) {
        out_ << ' ' << dx;
        if (dy != 0) out_ << ',' << dy;
    }
    out_ << '\n';
    at_ = path_start_ + path_.size();
    path_.clear();
}

void ScriptWriter::path_add(std::uint64_t number, int dx, int dy) {
    if (!path_.empty()) {
        const std::uint64_t end = path_start_ + path_.size();
        if (number >= end && number - end <= kPathStillGap && path_.size() + (number - end) < kPathLineItems) {
            path_.resize(path_.size() + (number - end), {0, 0});
            path_.emplace_back(dx, dy);
            return;
        }
        path_flush();
    }
    wait_for(number);
    path_start_ = number;
    path_.emplace_back(dx, dy);
}

void ScriptWriter::retrace(std::uint64_t number, const RetraceInput& in) {
    const bool moved = in.dx != 0 || in.dy != 0;
    const bool buttons_changed = in.buttons != buttons_;
    const bool shift_changed = in.shift != shift_;
    const bool quit_begins = in.quit && !quit_;
    const bool others = buttons_changed || shift_changed || !in.keys.empty() || quit_begins ||
                        !in.captures.empty() || (moved && !fits_a_path(in.dx, in.dy));
    if (!moved && !others) return;
    if (!others) {
        path_add(number, in.dx, in.dy);
        return;
    }
    path_flush();
    wait_for(number);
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
    if (moved && fits_a_path(in.dx, in.dy)) {
        path_add(number, in.dx, in.dy);
    } else {
        for (int dx = in.dx, dy = in.dy; dx != 0 || dy != 0;) {
            const int step_x = std::clamp(dx, -kMaxMove, kMaxMove);
            const int step_y = std::clamp(dy, -kMaxMove, kMaxMove);
            out_ << "move " << step_x << ' ' << step_y << '\n';
            dx -= step_x;
            dy -= step_y;
        }
    }
    out_.flush();
}

void ScriptWriter::finish(std::uint64_t last) {
    path_flush();
    wait_lines(at_ <= last ? last + 1 - at_ : 1);
    out_.flush();
}

}  // namespace host
