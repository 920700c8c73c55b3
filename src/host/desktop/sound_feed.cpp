#include "host/desktop/sound_feed.h"

#include <algorithm>
#include <cmath>

#include "host/real_time/feed_step.h"

namespace host {
namespace {

constexpr std::size_t kQueueCapacity = 16384;
using machine::kRetraceSamples;
// The depth's own average, as the rate matching smooths it (about a second).
constexpr double kMeanSmoothing = 1.0 / 56.0;
// The clocks' difference is learnt only from a queue left to itself this
// long (a second): a cut or a cushion sets the depth, and the average takes
// as long to follow. Learnt from a card that has not started yet, say, the
// ratio would be kept at its limit for seconds after, and the queue run dry.
constexpr int kSettledLooks = 56;
// However unevenly a card pulls, or however late the game now and then
// wakes, the queue is not kept deeper than this below its average on that
// account (one retrace): the delay stays bounded, and a card that pulls
// yet more unevenly runs short now and then.
constexpr std::size_t kMostBelow = kRetraceSamples;

}  // namespace

void SoundFeed::start() {
    queue_ = std::make_unique<AudioQueue>(kQueueCapacity);
    // A new card: nothing is known of its pulls yet.
    below_.clear();
    below_next_ = 0;
    mean_ = -1.0;
    rate_.depth_reset();
    target_ = kCushion;
    const std::vector<float> rest(kCushion, 0.0f);
    queue_->write(rest.data(), rest.size());
    starved_seen_ = 0;
    settled_ = 0;
}

void SoundFeed::resumed() {
    mean_ = -1.0;
    rate_.depth_reset();
    settled_ = 0;
}

void SoundFeed::feed(const std::vector<float>& samples) {
    if (!queue_ || samples.empty()) return;
    const std::size_t depth = queue_->depth();
    // A card that ran short since the last look found the queue empty.
    const bool ran_short = queue_->starved() != starved_seen_;
    // Only once the card plays: before, its clock says nothing yet.
    if (queue_->reads() > 0) {
        target_ = target_for(ran_short ? 0 : depth);
        rate_.observe(depth, target_, kRetraceSamples, settled_ >= kSettledLooks);
    }
    std::vector<float>& out = resampled_;
    out.clear();
    rate_.process(samples.data(), samples.size(), out);
    if (out.empty()) return;
    // The queue swings above its target by about as much as below it, and
    // the sound added comes on top: twice the target and two retraces is
    // more than the card's own pulls explain; the cut goes back to the
    // target and a retrace. After the card ran short (it has held its
    // level meanwhile) the cushion comes back. (A card that takes its sound
    // in bursts may empty the queue for a moment without running short:
    // that needs nothing.)
    const FeedStep step = feed_step(depth, out.size(), 2 * (target_ + kRetraceSamples), target_ + kRetraceSamples,
                                    ran_short, std::max(target_, kCushion));
    std::size_t skip = step.skip;
    // In a rest, only a queue a retrace above its target is brought back:
    // cut whenever it stood above, the target would be its ceiling, not its
    // average, and the rate matching would stretch the sound for rest to be
    // left out again at the next rest.
    if (skip == 0 && !ran_short && depth > target_ + kRetraceSamples && at_rest(out))
        skip = std::min(out.size(), depth - target_);
    if (skip > 0 || step.pad > 0) settled_ = 0;
    else if (settled_ < kSettledLooks) ++settled_;
    if (skip > 0) {
        dropped_ += skip;
        rate_.depth_reset();
        // The depth's average moves with the cut (after a stall it starts
        // again): a cut is not the card's unevenness.
        if (step.skip > 0) mean_ = -1.0;
        else if (mean_ >= 0) mean_ = std::max(0.0, mean_ - static_cast<double>(skip));
    } else if (step.pad > 0) {
        const std::vector<float> pad(step.pad, out.front());
        queue_->write(pad.data(), pad.size());
        padded_ += pad.size();
        // (The rate matching's average takes the cushion in as it comes: a
        // card that pulls in bursts leaves no one depth to start again
        // from. How far the depth fell stays known: it is what the card
        // needs.)
    }
    queue_->write(out.data() + skip, out.size() - skip);
    starved_seen_ = queue_->starved();
}

bool SoundFeed::at_rest(const std::vector<float>& samples) {
    for (const float s : samples)
        if (std::fabs(s) > kRestLevel) return false;
    return true;
}

std::size_t SoundFeed::target_for(std::size_t depth) {
    const double low = static_cast<double>(depth);
    mean_ = mean_ < 0 ? low : mean_ + (low - mean_) * kMeanSmoothing;
    const double below = mean_ - low;
    if (below_.size() < kLowestOver) {
        below_.push_back(below);
    } else {
        below_[below_next_] = below;
        below_next_ = (below_next_ + 1) % kLowestOver;
    }
    const double deepest = *std::max_element(below_.begin(), below_.end());
    return kLowest + static_cast<std::size_t>(std::clamp(deepest, 0.0, double(kMostBelow)));
}

}  // namespace host
