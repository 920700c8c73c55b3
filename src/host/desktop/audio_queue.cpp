#include "host/desktop/audio_queue.h"

#include <algorithm>

namespace host {
namespace {

constexpr float kHeldDecay = 0.999f;  // per sample: about 21 ms to 1/e at 48 kHz

}  // namespace

AudioQueue::AudioQueue(std::size_t capacity) {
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
    return static_cast<std::size_t>(write_pos_.load(std::memory_order_acquire) -
                                    read_pos_.load(std::memory_order_acquire));
}

void AudioQueue::drop_until(std::uint64_t position) {
    drop_until_.store(std::min(position, write_pos_.load(std::memory_order_relaxed)), std::memory_order_release);
}

void AudioQueue::read(float* out, std::size_t count) {
    std::uint64_t r = read_pos_.load(std::memory_order_relaxed);
    const std::uint64_t w = write_pos_.load(std::memory_order_acquire);
    r = std::max(r, drop_until_.load(std::memory_order_acquire));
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
