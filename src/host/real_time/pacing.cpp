/*
 * Both directions of the mapping are reckoned from one origin pair, a wall time and the machine
 * clock that matches it. Only start() moves that pair, and due() calls it after a long stall.
 */
#include "host/real_time/pacing.h"

namespace host {

WallNs clocks_to_ns(machine::Clocks clocks, std::uint32_t timer_hz) {
    // 128 bits: hours of clocks times 10^9 overflow 64.
    return static_cast<WallNs>(static_cast<unsigned __int128>(clocks) * 1'000'000'000u / timer_hz);
}

void Pacer::start(WallNs wall, machine::Clocks clock) {
    origin_wall_ = wall;
    origin_clock_ = clock;
}

WallNs Pacer::wall_of(machine::Clocks clock) const {
    // Subtracted the other way round, so the difference handed on is never negative.
    if (clock < origin_clock_) return origin_wall_ - clocks_to_ns(origin_clock_ - clock, hz_);
    return origin_wall_ + clocks_to_ns(clock - origin_clock_, hz_);
}

WallNs Pacer::due(machine::Clocks clock, WallNs now) {
    const WallNs when = wall_of(clock);
    if (now - when > kResyncAfterNs) {
        start(now, clock);
        ++resyncs_;
        return now;
    }
    return when;
}

machine::Clocks Pacer::clock_at(WallNs wall) const {
    // Wall times before the origin give the origin's clock, so the unsigned conversion below never
    // sees a negative.
    if (wall <= origin_wall_) return origin_clock_;
    const auto elapsed = static_cast<unsigned __int128>(wall - origin_wall_);
    return origin_clock_ + static_cast<machine::Clocks>(elapsed * hz_ / 1'000'000'000u);
}

}  // namespace host
