#include "host/common/sound_feed.h"

#include <algorithm>

namespace host {
namespace {

constexpr std::size_t kQueueCapacity = 16384;
// About one retrace of sound (850.7 samples at 2.4576 MHz and at 1.9968 MHz).
constexpr std::size_t kRetraceSamples = 851;
// Beyond this the card started late or the game caught up after a stall,
// more than the rate matching can take up: the queue is cut back.
constexpr std::size_t kHighAfter = 3 * kRetraceSamples;

}  // namespace

void SoundFeed::start() {
    queue_ = std::make_unique<AudioQueue>(kQueueCapacity);
    const std::vector<float> rest(kCushion, 0.0f);
    queue_->write(rest.data(), rest.size());
    starved_seen_ = 0;
}

void SoundFeed::feed(const std::vector<float>& samples) {
    if (!queue_ || samples.empty()) return;
    const std::size_t depth = queue_->depth();
    // Only once the card plays: before, its clock says nothing yet.
    if (queue_->reads() > 0) rate_.observe(depth, kCushion);
    std::vector<float>& out = resampled_;
    out.clear();
    rate_.process(samples.data(), samples.size(), out);
    if (out.empty()) return;
    std::size_t skip = 0;
    if (depth + out.size() > kHighAfter) {
        // Far more than the rate can make up (the card started late, or
        // the game caught up after a stall): leave out the oldest.
        skip = std::min(out.size(), depth + out.size() - (kCushion + kRetraceSamples));
        dropped_ += skip;
        rate_.depth_reset();
    } else if (queue_->starved() != starved_seen_ && depth < kCushion) {
        // The card ran short (it has held its level meanwhile): put the
        // cushion back, at the level the new sound starts from. (A card
        // that takes its sound in bursts may empty the queue for a moment
        // without running short: that needs nothing.)
        const std::vector<float> pad(kCushion - depth, out.front());
        queue_->write(pad.data(), pad.size());
        padded_ += pad.size();
        rate_.depth_reset();
    }
    queue_->write(out.data() + skip, out.size() - skip);
    starved_seen_ = queue_->starved();
}

}  // namespace host
