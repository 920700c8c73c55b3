#include "host/web/worklet_feed.h"

#include <algorithm>

namespace host::web {

void WorkletFeed::feed(const float* in, std::size_t count, std::size_t depth, std::uint64_t starved, bool playing,
                     std::vector<float>& out) {
    if (playing) rate_.observe(depth, limits_.target);
    resampled_.clear();
    rate_.process(in, count, resampled_);
    if (resampled_.empty()) return;
    std::size_t skip = 0;
    if (depth + resampled_.size() > limits_.ceiling) {
        // More than the ratio can take up (the player started late, or the
        // game caught up after a stall): the oldest of the new sound goes,
        // down to one chunk above the target.
        const std::size_t keep_total = std::min(limits_.ceiling, limits_.target + count);
        skip = std::min(resampled_.size(), depth + resampled_.size() - std::max(keep_total, depth));
        dropped_ += skip;
        rate_.depth_reset();
    } else if (starved != starved_seen_ && depth < limits_.target) {
        // The player ran short and held its level meanwhile: the cushion
        // comes back at the level the new sound starts from.
        out.insert(out.end(), limits_.target - depth, resampled_.front());
        padded_ += limits_.target - depth;
        rate_.depth_reset();
    }
    out.insert(out.end(), resampled_.begin() + static_cast<std::ptrdiff_t>(skip), resampled_.end());
    starved_seen_ = starved;
}

}  // namespace host::web
