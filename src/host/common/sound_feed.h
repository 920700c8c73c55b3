// The sound on its way to a real-time host's sound card: kept about one and
// a half retraces ahead of the card, its rate matched to the card's clock,
// cut back after a stall and cushioned again after the card ran short. The
// host's sound card takes it from queue(). No platform here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/common/audio_queue.h"
#include "host/common/rate_match.h"

namespace host {

class SoundFeed {
public:
    // The card is about to start: a queue holding its cushion of rest.
    void start();
    void stop() { queue_.reset(); }
    // What the card reads; null while it is stopped.
    AudioQueue* queue() { return queue_.get(); }
    const AudioQueue* queue() const { return queue_.get(); }
    // Adds the sound of the next stretch of machine time.
    void feed(const std::vector<float>& samples);

    // Totals since the start of the run.
    std::uint64_t dropped() const { return dropped_; }  // samples left out to bring a growing queue back
    std::uint64_t padded() const { return padded_; }    // samples of rest level added to a short queue

private:
    std::unique_ptr<AudioQueue> queue_;
    RateMatcher rate_;
    std::vector<float> resampled_;
    std::uint64_t dropped_ = 0;
    std::uint64_t padded_ = 0;
    std::uint64_t starved_seen_ = 0;
};

}  // namespace host
