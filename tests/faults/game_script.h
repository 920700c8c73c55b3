// Headless scripts that play the game: skip the opening, click through
// "READY!", walk the 40 steps of a full attempt of 20 crossings, click
// away the results.
#pragma once

#include <string>
#include <vector>

namespace faults {

class GameScript {
public:
    GameScript& line(const std::string& text);
    // SHIFT held while the game starts: no opening picture.
    GameScript& opening_skipped();
    // Waits for "READY!" and clicks; the countdown follows.
    GameScript& ready_click();
    // After the start signal, `steps` steps of the walk (40 make 20 crossings).
    GameScript& walk(int steps);
    // The results' message, then the click that leaves them.
    GameScript& results_click();
    // One whole attempt with 20 crossings, from "READY!" to the results' end.
    GameScript& full_attempt();

    std::string text() const;
    std::size_t size() const { return lines_.size(); }

private:
    std::vector<std::string> lines_;
    int x_ = 208;  // the player's x: "READY!" puts it here
};

// The retraces one full attempt takes (countdown, walk, jingle, clicks),
// about ten and a half seconds of play.
constexpr double kFullAttemptSeconds = 10.5;

}  // namespace faults
