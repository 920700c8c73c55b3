// The samples on their way to the sound card: written by the game's thread,
// read by the sound card's callback thread, without locks. When the card
// asks for more than there is, the last level is held (no jump to zero, so
// a late frame does not click). No SDL here.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class AudioQueue {
public:
    // Room for `capacity` samples (rounded up to a power of two).
    explicit AudioQueue(std::size_t capacity);

    // --- the writer (game thread) ---
    // Appends what fits; returns how many samples were taken.
    std::size_t write(const float* samples, std::size_t count);
    // Samples written and not yet read.
    std::size_t depth() const;
    // What the reader has not yet taken before `position` (at most what is
    // written now) is left out at its next read: rest queued as a cushion
    // that the card, once it has pulled, no longer needs ahead of the sound
    // behind it.
    void drop_until(std::uint64_t position);

    // --- the reader (sound card thread) ---
    // Fills `out` with `count` samples; what the queue lacks is the last
    // level held, counted as starved.
    void read(float* out, std::size_t count);

    // Totals since the start (either thread may read them).
    std::uint64_t written() const { return write_pos_.load(std::memory_order_acquire); }
    std::uint64_t consumed() const { return read_pos_.load(std::memory_order_acquire); }
    std::uint64_t starved() const { return starved_.load(std::memory_order_relaxed); }
    std::uint64_t reads() const { return reads_.load(std::memory_order_relaxed); }

private:
    std::vector<float> ring_;
    std::size_t mask_;
    std::atomic<std::uint64_t> write_pos_{0};
    std::atomic<std::uint64_t> read_pos_{0};
    std::atomic<std::uint64_t> starved_{0};
    std::atomic<std::uint64_t> reads_{0};
    std::atomic<std::uint64_t> drop_until_{0};
    float held_ = 0.0f;  // reader's own
};

}  // namespace host
