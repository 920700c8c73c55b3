// Watches the game's play state from the host's side of the retraces: each
// attempt as it ends (its outcome and splits), for the runs that recordings
// keep and replays check. It only reads; the game cannot tell it is there.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/run_file.h"

namespace host {

class AttemptWatch {
public:
    // Just before each retrace, and once when the program has ended.
    void look();
    // The attempts ended so far, in order.
    const std::vector<RunAttempt>& attempts() const { return ended_; }
    // The best complete attempt's RECORD(20) so far; 0: none.
    std::uint16_t best() const;
    // True once per attempt set up at READY!: at the look just before the
    // first retrace that the attempt's mouse start sees.
    bool set_up_now() const { return set_up_now_; }
    // How many times it looked.
    std::uint64_t looks() const { return looks_; }

private:
    std::uint64_t looks_ = 0;
    std::uint32_t ready_seen_ = 0;
    bool set_up_now_ = false;
    std::vector<RunAttempt> ended_;
};

}  // namespace host
