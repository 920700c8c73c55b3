// The sound on its way to a real-time host's sound card: kept as little
// ahead of the card as the card's pulls allow without running short, its
// rate matched to the card's clock, cut back after a stall and cushioned
// again after the card ran short. The host's sound card takes it from
// queue(). No platform here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/desktop/audio_queue.h"
#include "host/real_time/rate_match.h"
#include "machine/beeper_render.h"

namespace host {

class SoundFeed {
public:
    // Queued at the start and put back after the card ran short: one
    // retrace of sound.
    static constexpr std::size_t kCushion = machine::kRetraceSamples;
    // What the queue holds at its lowest, just before a retrace's sound is
    // added, is kept at about this (5 ms): its average is held at this plus
    // the most it fell below its average in the last 12 seconds (its
    // lowest when it ran short). A card that takes 512 frames at a time,
    // evenly, then leaves between about 0.3 and 1 retrace in the queue
    // before the sound is added; one that takes its sound in uneven bursts
    // gets a deeper queue, as deep as its bursts need, up to one retrace
    // deeper.
    static constexpr std::size_t kLowest = 240;
    static constexpr std::size_t kLowestOver = 677;  // retraces looked back over: 12 s

    // The card is about to start: a queue holding its cushion of rest.
    void start();
    void stop() { queue_.reset(); }
    // What the card reads; null while it is stopped.
    AudioQueue* queue() { return queue_.get(); }
    const AudioQueue* queue() const { return queue_.get(); }
    // The card was held, and is let go with its sound queued behind a
    // cushion by the caller: the depth is the cushion's now, neither the
    // card's unevenness nor the clocks' difference. The averages start
    // again from it.
    void resumed();
    // Adds the sound of the next stretch of machine time. In a rest, a
    // queue more than a retrace deeper than it is kept is brought back at
    // once: rest left out is heard as nothing, where the rate matching
    // would take seconds.
    void feed(const std::vector<float>& samples);

    // Below a 16-bit card's least step: the speaker's rest, however long
    // the level takes to settle after a sound.
    static constexpr float kRestLevel = 1.0f / 65536;
    static bool at_rest(const std::vector<float>& samples);

    // The depth kept just before an addition, as last worked out.
    std::size_t kept() const { return target_; }

    // Totals since the start of the run.
    std::uint64_t dropped() const { return dropped_; }  // samples left out to bring a deep queue back
    std::uint64_t padded() const { return padded_; }    // samples of rest level added to a short queue

private:
    // The depth to keep, this addition's depth before it taken in.
    std::size_t target_for(std::size_t depth);

    std::unique_ptr<AudioQueue> queue_;
    RateMatcher rate_;
    std::vector<float> resampled_;
    std::uint64_t dropped_ = 0;
    std::uint64_t padded_ = 0;
    std::uint64_t starved_seen_ = 0;
    int settled_ = 0;                // looks since the depth was last set by a cut or a cushion
    std::size_t target_ = kCushion;  // the depth kept before an addition
    double mean_ = -1.0;             // the depth before an addition, smoothed; <0 before the first
    std::vector<double> below_;      // how far below mean_ each of the last kLowestOver was
    std::size_t below_next_ = 0;
};

}  // namespace host
