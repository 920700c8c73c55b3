// What goes to the page's audio worklet: the rendered sound, resampled so
// the worklet's queue stays at its depth, a cushion put back after it ran
// short, the oldest left out when the queue would hold more than its
// ceiling. The one feed policy (host/real_time/feed_step.h) at a fixed
// depth, as the window's SoundFeed keeps it at a moving one (a worklet takes
// its sound evenly, 128 frames at a time), for a player whose queue is on
// another thread, known from the totals it shares or, in a page without
// cross-origin isolation, reports. Pure arithmetic, no browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/real_time/rate_match.h"

namespace host::web {

struct WorkletFeedLimits {
    std::size_t target;   // queued just before a chunk is added
    std::size_t ceiling;  // never more queued than this
};

class WorkletFeed {
public:
    explicit WorkletFeed(WorkletFeedLimits limits) : limits_(limits) {}

    // `depth`: what the player holds now; `starved`: its total of samples
    // it lacked; `playing`: it has begun to play (before, its clock says
    // nothing). Appends to `out` what to send it for the rendered `in`.
    void feed(const float* in, std::size_t count, std::size_t depth, std::uint64_t starved, bool playing,
              std::vector<float>& out);

    std::uint64_t dropped() const { return dropped_; }
    std::uint64_t padded() const { return padded_; }
    double ratio() const { return rate_.ratio(); }

private:
    WorkletFeedLimits limits_;
    RateMatcher rate_;
    std::vector<float> resampled_;
    std::uint64_t starved_seen_ = 0;
    std::uint64_t dropped_ = 0;
    std::uint64_t padded_ = 0;
};

}  // namespace host::web
