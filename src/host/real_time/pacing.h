// Pacing: maps machine time (timer clocks) onto the wall clock. Pure
// arithmetic, no SDL, so it can be tested without a display.
#pragma once

#include <cstdint>

#include "machine/clock.h"

namespace host {

// Wall-clock nanoseconds on a steady clock.
using WallNs = std::int64_t;

// A stall longer than this (a suspended laptop, a stopped process) is not
// caught up: the clock starts again from where it stands.
constexpr WallNs kResyncAfterNs = 250'000'000;

class Pacer {
public:
    explicit Pacer(std::uint32_t timer_hz) : hz_(timer_hz) {}

    // From now on machine time `clock` corresponds to wall time `wall`.
    void start(WallNs wall, machine::Clocks clock);
    // The wall time at which machine time `clock` is due. Exact integer
    // arithmetic from the origin, so no error builds up over a long run.
    WallNs wall_of(machine::Clocks clock) const;
    // The wall time to sleep until before the event at `clock`, seen at wall
    // time `now`. Late by more than kResyncAfterNs: the clock is moved so the
    // event is due now, and the later events keep their spacing from it.
    WallNs due(machine::Clocks clock, WallNs now);
    // Machine time at wall time `wall` (for measurements).
    machine::Clocks clock_at(WallNs wall) const;

    std::uint64_t resyncs() const { return resyncs_; }
    std::uint32_t timer_hz() const { return hz_; }

private:
    std::uint32_t hz_;
    WallNs origin_wall_ = 0;
    machine::Clocks origin_clock_ = 0;
    std::uint64_t resyncs_ = 0;
};

// Nanoseconds of `clocks` timer clocks, rounded down.
WallNs clocks_to_ns(machine::Clocks clocks, std::uint32_t timer_hz);

}  // namespace host
