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

// The rest queued ahead of the sound that ends a rest, for a card let go
// again: the card takes `first_fill` at once (its own buffer, empty after
// the rest), then the rest of it as it plays, as in steady play. A card
// whose sound server starts late skips what it would have taken meanwhile
// (only rest: the sound is never cut), so that the sound comes as soon as
// the server plays, never later than the cushion would make it.
struct Cushion {
    std::uint64_t sound_from = 0;  // the queue's position of the sound's first sample
    std::size_t first_fill = 0;
    double rate = 48000;  // samples a second
};

class AudioQueue {
public:
    // Nanoseconds of a steady clock (the test's own, in tests).
    using Clock = std::int64_t (*)();
    static std::int64_t steady_ns();

    // Room for `capacity` samples (rounded up to a power of two).
    explicit AudioQueue(std::size_t capacity, Clock clock = steady_ns);

    // --- the writer (game thread) ---
    // Appends what fits; returns how many samples were taken.
    std::size_t write(const float* samples, std::size_t count);
    // Samples written and still to be read (what is left out is not).
    std::size_t depth() const;
    // What the reader has not yet taken before `position` (at most what is
    // written now) is left out at its next read: rest queued as a cushion
    // that the card, once it has pulled, no longer needs ahead of the sound
    // behind it. It is gone at once for depth() and consumed().
    void drop_until(std::uint64_t position);
    // While the reader is held: the rest queued up to `c.sound_from` is a
    // cushion, from now on (see Cushion).
    void cushion(const Cushion& c);
    // What of the cushion the card no longer needs now is left out (the
    // writer's look, as the reader does at each read).
    void cushion_trim();

    // --- the reader (sound card thread) ---
    // Fills `out` with `count` samples; what the queue lacks is the last
    // level held, counted as starved.
    void read(float* out, std::size_t count);

    // Totals since the start (either thread may read them).
    std::uint64_t written() const { return write_pos_.load(std::memory_order_acquire); }
    // Read or left out.
    std::uint64_t consumed() const;
    std::uint64_t starved() const { return starved_.load(std::memory_order_relaxed); }
    std::uint64_t reads() const { return reads_.load(std::memory_order_relaxed); }

private:
    // Where a read of `count` at `r` starts now, past what of the cushion
    // the card is late for.
    std::uint64_t past_cushion(std::uint64_t r, std::size_t count) const;

    std::vector<float> ring_;
    Clock clock_;
    // Set while the reader is held, only read after.
    Cushion cushion_;
    std::uint64_t cushion_read_ = 0;  // the read position when it was set
    std::int64_t cushion_ns_ = 0;     // and the time
    std::size_t mask_;
    std::atomic<std::uint64_t> write_pos_{0};
    std::atomic<std::uint64_t> read_pos_{0};
    std::atomic<std::uint64_t> starved_{0};
    std::atomic<std::uint64_t> reads_{0};
    std::atomic<std::uint64_t> drop_until_{0};
    float held_ = 0.0f;  // reader's own
};

}  // namespace host
