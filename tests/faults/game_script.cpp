#include "faults/game_script.h"

#include <cstdlib>

namespace faults {
namespace {

// One step from each of the eight states of the walk: the button and an x
// inside the zone it wants.
struct Step {
    const char* button;
    int x;
};
constexpr int kZoneX[5] = {0, 40, 150, 270, 370};
constexpr Step kWalk[8] = {
    {"left", kZoneX[1]},  {"right", kZoneX[2]}, {"right", kZoneX[3]}, {"left", kZoneX[2]},
    {"right", kZoneX[4]}, {"left", kZoneX[3]},  {"left", kZoneX[2]},  {"right", kZoneX[3]},
};
// The mouse moves at most 127 counts a retrace.
constexpr int kMaxCounts = 127;

}  // namespace

GameScript& GameScript::line(const std::string& text) {
    lines_.push_back(text);
    return *this;
}

GameScript& GameScript::opening_skipped() { return line("shift down").line("wait 2").line("shift up"); }

GameScript& GameScript::ready_click() {
    x_ = 208;
    // The attempt reads the buttons a few retraces after showing "READY!".
    return line("wait-text READY!").line("wait 3").line("press left").line("wait 1").line("release left");
}

GameScript& GameScript::walk(int steps) {
    line("wait-text GO!");
    for (int i = 0; i < steps; ++i) {
        const Step& step = kWalk[i % 8];
        const int dx = step.x - x_;
        x_ = step.x;
        line("move " + std::to_string(dx));
        line("wait " + std::to_string((std::abs(dx) + kMaxCounts - 1) / kMaxCounts));
        line(std::string("press ") + step.button).line("wait 1").line("release all").line("wait 1");
    }
    return *this;
}

GameScript& GameScript::results_click() {
    // Each of the three results' messages holds these words.
    return line("wait-text UPDATE THE").line("wait 300").line("press left").line("wait 1").line("release left");
}

GameScript& GameScript::full_attempt() { return ready_click().walk(40).results_click(); }

std::string GameScript::text() const {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all;
}

}  // namespace faults
