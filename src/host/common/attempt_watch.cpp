#include "host/common/attempt_watch.h"

#include "game/play_state.h"

namespace host {
namespace {

RunOutcome outcome_of(AttemptEnd end) {
    switch (end) {
    case AttemptEnd::kComplete: return RunOutcome::kComplete;
    case AttemptEnd::kFalseStart: return RunOutcome::kFalseStart;
    case AttemptEnd::kTimeUp: return RunOutcome::kTimeUp;
    default: return RunOutcome::kAbandoned;
    }
}

}  // namespace

void AttemptWatch::look() {
    ++looks_;
    set_up_now_ = play.attempts_ready != ready_seen_;
    ready_seen_ = play.attempts_ready;
    // An attempt ends retraces before the next one is set up (and its
    // result cleared), so each is seen here once, whole.
    if (play.attempts_begun > ended_.size() && play.attempt_end != AttemptEnd::kRunning) {
        RunAttempt a;
        a.outcome = outcome_of(play.attempt_end);
        for (int i = 0; i < 4; ++i) a.splits[i] = play.attempt_result[kSplit + i];
        ended_.push_back(a);
    }
}

std::uint16_t AttemptWatch::best() const {
    std::uint16_t best = 0;
    for (const RunAttempt& a : ended_)
        if (a.outcome == RunOutcome::kComplete && (best == 0 || a.splits[3] < best)) best = a.splits[3];
    return best;
}

}  // namespace host
