#include "support/walk.h"

#include <cstdlib>

namespace test_support {
namespace {

constexpr int kZoneX[5] = {0, 40, 150, 270, 370};

struct State {
    bool left;
    int zone;
    bool crosses;
};
// Out of the centre to the left line and back, then to the right line and
// back; every second step completes a crossing.
constexpr State kStates[8] = {
    {true, 1, false},  {false, 2, true}, {false, 3, false}, {true, 2, true},
    {false, 4, false}, {true, 3, true},  {true, 2, false},  {false, 3, true},
};

}  // namespace

WalkStep Walk::next() {
    const State& s = kStates[state_];
    WalkStep step;
    step.state = state_;
    step.left = s.left;
    step.x = kZoneX[s.zone];
    step.dx = step.x - x_;
    step.crosses = s.crosses;
    x_ = step.x;
    state_ = (state_ + 1) % 8;
    return step;
}

StepRetraces step_script(const WalkStep& step, const StepTiming& timing, std::string& script) {
    // The retraces that bring the counts; the press goes with the last of
    // them, or `settle` retraces later.
    const int moving = (std::abs(step.dx) + kCountsPerRetrace - 1) / kCountsPerRetrace;
    const int before = (moving > 0 ? moving - 1 : 0) + timing.settle;
    if (step.dx != 0) script += "move " + std::to_string(step.dx) + "\n";
    if (before > 0) script += "wait " + std::to_string(before) + "\n";
    script += std::string("press ") + (step.left ? "left" : "right") + "\n";
    script += "wait " + std::to_string(timing.hold) + "\nrelease all\n";
    if (timing.gap > 0) script += "wait " + std::to_string(timing.gap) + "\n";
    return {before + 1, before + timing.hold + timing.gap};
}

std::vector<std::string> walk_xdotool(int steps) {
    std::vector<std::string> c{"xdotool"};
    Walk walk;
    for (int i = 0; i < steps; ++i) {
        const WalkStep step = walk.next();
        if (step.dx != 0)
            for (const std::string& w :
                 {std::string("mousemove_relative"), std::string("--"), std::to_string(step.dx), std::string("0"),
                  std::string("sleep"), std::string("0.04")})
                c.push_back(w);
        const std::string b = step.left ? "1" : "3";
        for (const std::string& w : {std::string("mousedown"), b, std::string("sleep"), std::string("0.06"),
                                     std::string("mouseup"), b, std::string("sleep"), std::string("0.04")})
            c.push_back(w);
    }
    return c;
}

GameScript& GameScript::line(const std::string& text) {
    text_ += text + "\n";
    return *this;
}

GameScript& GameScript::opening_skipped() { return line("shift down").line("wait 2").line("shift up"); }

GameScript& GameScript::ready_click() {
    // The attempt reads the buttons a few retraces after showing "READY!".
    return line("wait-text READY!").line("wait 3").line("press left").line("wait 1").line("release left");
}

GameScript& GameScript::walk(int steps, int pause) {
    line("wait-text GO!");
    Walk walk;
    for (int i = 0; i < steps; ++i) step_script(walk.next(), {.settle = 1, .hold = 1, .gap = 1 + pause}, text_);
    return *this;
}

GameScript& GameScript::results_click() {
    // Each of the three results' messages holds these words.
    return line("wait-text UPDATE THE").line("wait 300").line("press left").line("wait 1").line("release left");
}

GameScript& GameScript::full_attempt() { return ready_click().walk(40).results_click(); }

}  // namespace test_support
