// The beeper's counter (8253 counter 1 in square-wave mode) and its port.
#include "machine/beeper_counter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "machine/beeper.h"
#include "machine/clock.h"

namespace {

using machine::BeeperCounter;
using machine::Clocks;

struct Edge {
    Clocks time;
    bool high;  // the output after it
    bool operator==(const Edge&) const = default;
};

// Each time is read before pass_edge(), which moves the counter on to its following edge, while
// the level is read after it. The pair therefore says when an edge falls and what the output is
// from then on.
std::vector<Edge> edges(BeeperCounter& counter, int n) {
    std::vector<Edge> out;
    for (int i = 0; i < n; ++i) {
        const Clocks t = counter.next_edge();
        counter.pass_edge();
        out.push_back({t, counter.high()});
    }
    return out;
}

TEST(BeeperCounterTest, OddCountIsHighOneClockLonger) {
    BeeperCounter counter(5, 100);
    EXPECT_TRUE(counter.high());
    // From clock 100, count 5 is high for 3 clocks and low for 2, which puts the edges at 103,
    // 105, 108 and 110.
    EXPECT_EQ(edges(counter, 4), (std::vector<Edge>{{103, false}, {105, true}, {108, false}, {110, true}}));
}

TEST(BeeperCounterTest, EvenCountSplitsEvenly) {
    BeeperCounter counter(4, 0);
    EXPECT_EQ(edges(counter, 3), (std::vector<Edge>{{2, false}, {4, true}, {6, false}}));
}

TEST(BeeperCounterTest, CountZeroIs65536) {
    BeeperCounter counter(0, 0);
    EXPECT_EQ(edges(counter, 2), (std::vector<Edge>{{32768, false}, {65536, true}}));
}

TEST(BeeperCounterTest, CountOneStaysHigh) {
    BeeperCounter counter(1, 0);
    // The high half takes the whole clock and the low half has none, so an edge still falls every
    // clock but the level never drops.
    EXPECT_EQ(edges(counter, 2), (std::vector<Edge>{{1, true}, {2, true}}));
}

TEST(BeeperCounterTest, NewCountTakesEffectAtTheEndOfTheHalfCycle) {
    BeeperCounter counter(10, 0);  // high until 5
    counter.write(7);
    EXPECT_EQ(counter.period(), 10u);
    // The low half is the new count's (3 clocks), then its high half (4).
    EXPECT_EQ(edges(counter, 3), (std::vector<Edge>{{5, false}, {8, true}, {12, false}}));
    EXPECT_EQ(counter.period(), 7u);
    // Written in a low half: that half ends with the old count too.
    counter.write(20);
    // The low half that began at 12 keeps its 3 clocks and ends at 15; the high half of 20 then
    // lasts 10, up to 25.
    EXPECT_EQ(edges(counter, 2), (std::vector<Edge>{{15, true}, {25, false}}));
}

TEST(BeeperCounterTest, LoadRestartsHighAtOnce) {
    BeeperCounter counter(10, 0);
    counter.pass_edge();  // low from 5
    counter.write(30);
    counter.load(7, 6);  // drops the written count
    EXPECT_TRUE(counter.high());
    // Loaded at 6, count 7 is high for 4 clocks and low for 3. Had the 30 survived, the half after
    // 10 would last 15 clocks.
    EXPECT_EQ(edges(counter, 2), (std::vector<Edge>{{10, false}, {13, true}}));
}

TEST(BeeperCounterTest, PassingManyEdgesAtOnceMatchesOneByOne) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 300; ++trial) {
        // Draws from 65536 up wrap to 0..4463 in 16 bits, so zero and short counts can come up as
        // well.
        const auto count = static_cast<std::uint16_t>(random() % 70000);
        const Clocks until = random() % 1'000'000;
        BeeperCounter fast(count, 17), slow(count, 17);
        // Odd trials leave a written count pending, so the jump must also switch periods at the
        // right edge.
        if (trial % 2) fast.write(static_cast<std::uint16_t>(trial)), slow.write(static_cast<std::uint16_t>(trial));
        // An edge exactly at `until` is not passed, which is why the loop below compares with <
        // too.
        fast.pass_edges_before(until);
        while (slow.next_edge() < until) slow.pass_edge();
        ASSERT_EQ(fast.next_edge(), slow.next_edge()) << "count " << count << " until " << until;
        ASSERT_EQ(fast.high(), slow.high());
        ASSERT_EQ(fast.period(), slow.period());
    }
}

// The port stamps every change with the machine time it was made at.
std::vector<std::uint16_t> written;
// The count tells which tick wrote it: 1 at clock 1000, 2 at clock 2000.
void write_count_at_tick() { machine::beeper_port_count(static_cast<std::uint16_t>(machine::now() / 1000)); }

TEST(BeeperPortTest, ChangesAreStampedWithMachineTime) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    machine::beeper_port_init(1229);
    machine::beeper_port_gate(true);
    machine::timer_start(write_count_at_tick, 1000);
    machine::idle();
    machine::idle();
    machine::timer_stop();
    machine::beeper_port_gate(false);
    std::vector<machine::BeeperEvent> got;
    machine::beeper_drain(got);
    ASSERT_EQ(got.size(), 5u);
    using machine::BeeperChange;
    const BeeperChange kinds[] = {BeeperChange::kInit, BeeperChange::kOn, BeeperChange::kCount,
                                  BeeperChange::kCount, BeeperChange::kOff};
    // Machine time moves only in the two idle() calls, so the gate closes at the same 2000 as the
    // last count.
    const Clocks times[] = {0, 0, 1000, 2000, 2000};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, kinds[i]) << i;
        EXPECT_EQ(got[i].time, times[i]) << i;
    }
    EXPECT_EQ(got[0].count, 1229);
    EXPECT_EQ(got[3].count, 2);
    // Drained means gone; a boot forgets what was not drained.
    machine::beeper_drain(got);
    // The vector is not emptied between drains: still five entries means that nothing was added
    // and the old ones were kept.
    EXPECT_EQ(got.size(), 5u);
    machine::beeper_port_gate(true);
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    machine::beeper_drain(got);
    EXPECT_EQ(got.size(), 5u);
}

}  // namespace
