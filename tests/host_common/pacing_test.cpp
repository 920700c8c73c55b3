// Pacing arithmetic: machine time onto the wall clock, without drift, and
// the resynchronisation after a stall.
#include "host/real_time/pacing.h"

#include <gtest/gtest.h>

namespace {

using host::clocks_to_ns;
using host::kResyncAfterNs;
using host::Pacer;
using host::WallNs;

TEST(Pacing, WallTimeOfMachineTimeHasNoDriftOverLongRuns) {
    struct Case {
        std::uint32_t hz;
        machine::Clocks period;
    };
    for (const Case c : {Case{machine::kClockHz24576, machine::kRetracePeriod24576},
                         Case{machine::kClockHz19968, machine::kRetracePeriod19968}}) {
        Pacer pacer(c.hz);
        const WallNs origin = 5'000'000'000;
        pacer.start(origin, 1000);
        // A retrace is 17.72 ms; ten hours of them land on the exact value,
        // not on a sum of rounded periods.
        const std::uint64_t retraces = 10ull * 3600 * 56;
        const machine::Clocks at = 1000 + retraces * c.period;
        const long double exact = static_cast<long double>(retraces) * c.period * 1e9L / c.hz;
        EXPECT_NEAR(static_cast<long double>(pacer.wall_of(at) - origin), exact, 1.0L) << c.hz;
        // And each period is within a nanosecond of 1/56.42 s.
        EXPECT_NEAR(clocks_to_ns(c.period, c.hz), 1e9 / 56.42, 1e9 / 56.42 * 2e-4) << c.hz;
        // Hours of clocks times 10^9 do not overflow.
        EXPECT_EQ(clocks_to_ns(std::uint64_t(c.hz) * 3600 * 1000, c.hz), 3600'000'000'000'000);
    }
}

TEST(Pacing, LateEventsAreCaughtUpUnlessTheStallIsLong) {
    const machine::Clocks period = machine::kRetracePeriod24576;
    const WallNs step = clocks_to_ns(period, machine::kClockHz24576);
    struct Case {
        const char* what;
        WallNs seen_at;  // wall time when the event at 1 period is looked at
        WallNs due;      // what the pacer answers
        bool resync;
    };
    const WallNs origin = 1'000'000'000;
    const Case cases[] = {
        {"early: sleep until due", origin + step / 2, origin + step, false},
        {"on time", origin + step, origin + step, false},
        {"a little late: no sleep, catch up", origin + step + 100'000'000, origin + step, false},
        {"just at the limit", origin + step + kResyncAfterNs, origin + step, false},
        {"stalled: due now", origin + step + kResyncAfterNs + 1, origin + step + kResyncAfterNs + 1, true},
    };
    for (const auto& c : cases) {
        Pacer pacer(machine::kClockHz24576);
        pacer.start(origin, 0);
        EXPECT_EQ(pacer.due(period, c.seen_at), c.due) << c.what;
        EXPECT_EQ(pacer.resyncs(), c.resync ? 1u : 0u) << c.what;
        // Later events keep their spacing from where the clock now stands.
        const WallNs next = c.resync ? c.due + step : origin + clocks_to_ns(2 * period, machine::kClockHz24576);
        EXPECT_EQ(pacer.due(2 * period, c.seen_at), next) << c.what;
    }
}

TEST(Pacing, ClockAtIsTheInverseOfWallOf) {
    Pacer pacer(machine::kClockHz24576);
    pacer.start(777, 12345);
    for (machine::Clocks c : {12345ull, 12346ull, 99'999'999ull, 8'847'360'000ull}) {
        EXPECT_LE(pacer.clock_at(pacer.wall_of(c)), c);
        EXPECT_GE(pacer.clock_at(pacer.wall_of(c)) + 1, c);
    }
}

}  // namespace
