// The one policy of a real-time host's sound on its way to a player that
// takes it from a queue (the window's sound card, the page's worklet): with
// the rate matched, what a stretch of new sound does to the queue. Grown
// past what the rate can take up, the oldest of the new sound is left out,
// down to a depth to keep; run short, a cushion of the new sound's first
// level goes before it. Each feed chooses its depths. Pure arithmetic.
#pragma once

#include <algorithm>
#include <cstddef>

namespace host {

struct FeedStep {
    std::size_t skip = 0;  // samples of the new sound left out, from its start
    std::size_t pad = 0;   // samples of its first level put before it
};

// `depth`: queued now; `count`: the new sound; past `most` queued it is cut
// back to `keep` (or to what is queued, if more: then all of it goes);
// `ran_short`: the player lacked sound since the last look, and the queue
// below `cushion` is filled up to it.
inline FeedStep feed_step(std::size_t depth, std::size_t count, std::size_t most, std::size_t keep, bool ran_short,
                          std::size_t cushion) {
    FeedStep step;
    if (depth + count > most) step.skip = std::min(count, depth + count - std::max(keep, depth));
    else if (ran_short && depth < cushion) step.pad = cushion - depth;
    return step;
}

}  // namespace host
