// What a verification proved, read from the game's `--verify - --json`
// report and its exit status: only the replay's own times count, never a
// time the run claims.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "board/board_store.h"
#include "board/verifier.h"

namespace board {

enum class Judgement {
    confirmed,      // every claim matches the replay
    not_confirmed,  // a claim the replay does not confirm, or past the limits
    invalid,        // not a valid run
    failed,         // the verifier itself could not be run
};

struct Verdict {
    Judgement judgement = Judgement::failed;
    std::string reason;  // for a refusal: one line
    std::int64_t record_ticks = 0;
    std::string record_shown;
    Laps record_laps{};
    Laps best_laps{};
    nlohmann::json proof;  // attempts, record and best laps as the replay gave them
};

Verdict judge(const ChildResult& child);

// "SS:HH": seconds and hundredths, as the game shows a time of `ticks`.
std::string shown_time(std::int64_t ticks);

}  // namespace board
