// The beeper's 8253 counter in square-wave mode 3, as a sequence of output
// edges in machine time. A count of period N (counter_period) keeps the
// output high for (N+1)/2 clocks and low for N/2; a count written while it
// runs is taken at the end of the current half-cycle. Count 1 has no low
// half: the output stays high.
#pragma once

#include <cstdint>

#include "machine/clock.h"

namespace machine {

class BeeperCounter {
public:
    // Running with `count` since `start`, output high.
    explicit BeeperCounter(std::uint16_t count = 0, Clocks start = 0) { load(start, count); }

    static std::uint32_t high_clocks(std::uint32_t period) { return (period + 1) / 2; }
    static std::uint32_t low_clocks(std::uint32_t period) { return period / 2; }

    // Control word and count: the counter restarts at `time` with its output high.
    void load(Clocks time, std::uint16_t count) {
        period_ = counter_period(count);
        pending_ = 0;
        high_ = true;
        next_ = time + high_clocks(period_);
    }
    // A count alone: the half-cycle under way finishes with the old one.
    void write(std::uint16_t count) { pending_ = counter_period(count); }

    bool high() const { return high_; }
    // The period of the half-cycle under way.
    std::uint32_t period() const { return period_; }
    // A count written and not yet taken.
    bool count_pending() const { return pending_ != 0; }
    // When the half-cycle under way ends.
    Clocks next_edge() const { return next_; }

    // Moves to the half-cycle that starts at next_edge().
    void pass_edge() {
        if (pending_ != 0) {
            period_ = pending_;
            pending_ = 0;
        }
        if (high_ && low_clocks(period_) != 0) {
            high_ = false;
            next_ += low_clocks(period_);
        } else {
            high_ = true;
            next_ += high_clocks(period_);
        }
    }

    // Passes every edge before `time` (the same state as calling pass_edge()
    // for each), in a few steps however many periods that is.
    void pass_edges_before(Clocks time) {
        if (next_ >= time) return;
        pass_edge();  // takes a pending count
        if (next_ < time) {
            // A whole period later the counter is in the same state again.
            const Clocks periods = (time - 1 - next_) / period_;
            next_ += periods * period_;
        }
        while (next_ < time) pass_edge();
    }

private:
    std::uint32_t period_ = kCountZeroPeriod;
    std::uint32_t pending_ = 0;  // 0: none
    bool high_ = true;
    Clocks next_ = 0;
};

}  // namespace machine
