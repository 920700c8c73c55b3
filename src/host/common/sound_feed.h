// The sound on its way to a real-time host's sound card: kept about 1.3
// retraces ahead of the card, its rate matched to the card's clock,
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
    // Queued at the start, put back after the card ran short, and kept just
    // before each retrace's sound is added (14.2 ms): the queue then swings
    // between 0.8 and 1.8 retraces. The card takes 512 frames at a time, so
    // that depth itself moves by up to half of that from retrace to retrace;
    // at its highest the queue and the card's buffer still hold under 50 ms,
    // at its lowest the card still has over 8 ms in hand.
    static constexpr std::size_t kCushion = 680;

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
