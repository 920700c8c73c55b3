#include "host/desktop/audio_queue.h"

#include <algorithm>
#include <chrono>

namespace host {
namespace {

constexpr float kHeldDecay = 0.999f;  // per sample: about 21 ms to 1/e at 48 kHz

}  // namespace

std::int64_t AudioQueue::steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AudioQueue::AudioQueue(std::size_t capacity, Clock clock) : clock_(clock) {
    std::size_t size = 1;
    while (size < capacity) size <<= 1;
    ring_.assign(size, 0.0f);
    mask_ = size - 1;
}

std::size_t AudioQueue::write(const float* samples, std::size_t count) {
    const std::uint64_t w = write_pos_.load(std::memory_order_relaxed);
    const std::uint64_t r = read_pos_.load(std::memory_order_acquire);
    const std::size_t room = ring_.size() - static_cast<std::size_t>(w - r);
    const std::size_t n = std::min(count, room);
    for (std::size_t i = 0; i < n; ++i) ring_[(w + i) & mask_] = samples[i];
    write_pos_.store(w + n, std::memory_order_release);
    return n;
}

std::size_t AudioQueue::depth() const {
    const std::uint64_t r = consumed();
    return static_cast<std::size_t>(write_pos_.load(std::memory_order_acquire) - r);
}

std::uint64_t AudioQueue::consumed() const {
    return std::max(read_pos_.load(std::memory_order_acquire), drop_until_.load(std::memory_order_acquire));
}

void AudioQueue::drop_until(std::uint64_t position) {
    drop_until_.store(std::min(position, write_pos_.load(std::memory_order_relaxed)), std::memory_order_release);
}

void AudioQueue::cushion(const Cushion& c) {
    cushion_ = c;
    cushion_read_ = consumed();
    cushion_ns_ = clock_();
}

std::uint64_t AudioQueue::past_cushion(std::uint64_t r, std::size_t count) const {
    // Its first fill is the card's own buffer: taken whole.
    if (r >= cushion_.sound_from || r < cushion_read_ + cushion_.first_fill) return r;
    // By now, in steady play, it would have taken its fill and what it has
    // played since; what it lacks of that is rest it skips. (A card asking
    // for `count` has room for it: it played as much since it last took.
    // Only beyond that is it late.)
    const double since = double(clock_() - cushion_ns_) * 1e-9 * cushion_.rate;
    const double due = double(cushion_read_ + cushion_.first_fill) + std::max(0.0, since);
    const double taken = double(r) + 2.0 * double(count);
    if (taken >= due) return r;
    return std::min(cushion_.sound_from, r + static_cast<std::uint64_t>(due - taken));
}

void AudioQueue::cushion_trim() {
    const std::uint64_t r = consumed();
    const std::uint64_t to = past_cushion(r, 0);
    if (to > r) drop_until(to);
}

void AudioQueue::read(float* out, std::size_t count) {
    std::uint64_t r = read_pos_.load(std::memory_order_relaxed);
    const std::uint64_t w = write_pos_.load(std::memory_order_acquire);
    r = past_cushion(std::max(r, drop_until_.load(std::memory_order_acquire)), count);
    const std::size_t n = std::min(count, static_cast<std::size_t>(w - r));
    for (std::size_t i = 0; i < n; ++i) out[i] = ring_[(r + i) & mask_];
    if (n > 0) held_ = out[n - 1];
    // Held, then let down over some tens of milliseconds: no click now, and
    // no offset left standing on the speaker if the game stalls.
    for (std::size_t i = n; i < count; ++i) {
        held_ *= kHeldDecay;
        out[i] = held_;
    }
    read_pos_.store(r + n, std::memory_order_release);
    if (n < count) starved_.fetch_add(count - n, std::memory_order_relaxed);
    reads_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace host
