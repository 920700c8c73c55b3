/*
 * Decides whether an address may spend a token now. No timer refills the buckets: take computes
 * the refill from the time passed, holding mutex_ over the whole step.
 */
#include "board/rate_limit.h"

#include <algorithm>

namespace board {

RateLimit::RateLimit(double per_minute, double burst, std::size_t max_addresses)
    : per_second_(per_minute / 60),
      burst_(std::max(1.0, burst)),
      max_addresses_(std::max<std::size_t>(1, max_addresses)) {}

// At 6 per minute, an empty bucket holds 1 token after 10 s.
double RateLimit::refilled(const Bucket& bucket, Clock::time_point now) const {
    double seconds = std::chrono::duration<double>(now - bucket.at).count();
    return std::min(burst_, bucket.tokens + std::max(0.0, seconds) * per_second_);
}

// A full bucket equals a new one, so erasing it loses nothing.
void RateLimit::forget_full(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
        it = refilled(it->second, now) >= burst_ ? buckets_.erase(it) : std::next(it);
}

bool RateLimit::take(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(address);
    if (found == buckets_.end()) {
        if (buckets_.size() >= max_addresses_) forget_full(now);
        // Still full: every address is spending; a new one waits its turn.
        if (buckets_.size() >= max_addresses_) return false;
        found = buckets_.emplace(address, Bucket{burst_, now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = refilled(bucket, now);
    bucket.at = now;
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}

}  // namespace board
