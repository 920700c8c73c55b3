#include "host/web/worklet_feed.h"

#include <algorithm>

#include "host/real_time/feed_step.h"

namespace host::web {

void WorkletFeed::feed(const float* in, std::size_t count, std::size_t depth, std::uint64_t starved, bool playing,
                       std::vector<float>& out) {
    if (playing) rate_.observe(depth, limits_.target);
    resampled_.clear();
    rate_.process(in, count, resampled_);
    if (resampled_.empty()) return;
    // Past the ceiling (the player started late, or the game caught up
    // after a stall) the oldest of the new sound goes, down to one chunk
    // above the target; after the player ran short the cushion comes back.
    const FeedStep step = feed_step(depth, resampled_.size(), limits_.ceiling,
                                    std::min(limits_.ceiling, limits_.target + count), starved != starved_seen_,
                                    limits_.target);
    const std::size_t skip = step.skip;
    if (skip > 0) {
        dropped_ += skip;
        rate_.depth_reset();
    } else if (step.pad > 0) {
        out.insert(out.end(), step.pad, resampled_.front());
        padded_ += step.pad;
        rate_.depth_reset();
    }
    out.insert(out.end(), resampled_.begin() + static_cast<std::ptrdiff_t>(skip), resampled_.end());
    starved_seen_ = starved;
}

}  // namespace host::web
