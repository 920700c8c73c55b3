// A token bucket per client address for submissions: `burst` at once, then
// `per_minute` a minute. The table of addresses is bounded: when it is full,
// addresses whose buckets have refilled are forgotten first.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    RateLimit(double per_minute, double burst, std::size_t max_addresses = 100000);

    // Takes one token of the address's bucket; false when it is empty.
    bool take(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double refilled(const Bucket& bucket, Clock::time_point now) const;
    void forget_full(Clock::time_point now);

    double per_second_;
    double burst_;
    std::size_t max_addresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace board
