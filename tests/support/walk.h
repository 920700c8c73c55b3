// The side-step walk for scripted attempts, and the scripts that play the
// game with it. The walk follows the step table: for each of the eight step
// states the button and an x inside the zone the foot goes to, starting
// where "READY!" puts the player. At the default sensitivity one count is
// one pixel, and at most 127 counts reach the mouse in a retrace.
#pragma once

#include <string>
#include <vector>

namespace test_support {

constexpr int kWalkStartX = 208;
constexpr int kCountsPerRetrace = 127;

struct WalkStep {
    int state = 0;         // the step state it is taken from, 0..7
    bool left = true;      // the button: left or right
    int x = 0;             // where the foot goes
    int dx = 0;            // the counts from the last step's x
    bool crosses = false;  // it completes a crossing of the centre line
};

class Walk {
public:
    WalkStep next();

private:
    int state_ = 0;
    int x_ = kWalkStartX;
};

// How a step is played, in retraces.
struct StepTiming {
    int settle = 0;  // from the retrace that brings the last counts to the press
    int hold = 1;    // the button held
    int gap = 1;     // after the release
};

struct StepRetraces {
    int to_press = 0;  // from the step's start to the retrace that sees the press
    int total = 0;
};

// Appends a step to a headless script.
StepRetraces step_script(const WalkStep& step, const StepTiming& timing, std::string& script);

// `steps` steps of the walk as one xdotool command (buttons 1 and 3), for a
// window at scale 1 with the player at the start.
std::vector<std::string> walk_xdotool(int steps);

// Headless scripts that play the game: skip the opening, click through
// "READY!", walk the 40 steps of a full attempt of 20 crossings, click away
// the results.
class GameScript {
public:
    GameScript& line(const std::string& text);
    // SHIFT held while the game starts: no opening picture.
    GameScript& opening_skipped();
    // Waits for "READY!" and clicks; the countdown follows.
    GameScript& ready_click();
    // After the start signal, `steps` steps of the walk (40 make 20 crossings).
    GameScript& walk(int steps, int pause = 0);
    // The results' message, then the click that leaves them.
    GameScript& results_click();
    // One whole attempt with 20 crossings, from "READY!" to the results' end.
    GameScript& full_attempt();

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The retraces one full attempt takes (countdown, walk, jingle, clicks),
// about ten and a half seconds of play.
constexpr double kFullAttemptSeconds = 10.5;

}  // namespace test_support
