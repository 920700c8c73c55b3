/*
 * Checks the order and the times at which the machine clock delivers retraces and timer ticks.
 * Time advances through idle() and wait_retrace(); the hooks write each event with its clock into
 * one shared log, which the tests compare with the expected sequence. Every test boots the machine
 * first, since its state is global and outlives a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/clock.h"

namespace {

using machine::Clocks;

// Records every event the machine delivers, in order.
std::vector<std::string> log_entries;
void on_retrace() { log_entries.push_back("R" + std::to_string(machine::now())); }
void on_tick() { log_entries.push_back("T" + std::to_string(machine::now())); }

// Notes what it is asked and returns at once, so the tests run without real waiting.
struct RecordingDriver : machine::Driver {
    std::vector<Clocks> before;
    std::vector<Clocks> waits;
    void before_retrace(Clocks due) override { before.push_back(due); }
    void wait_until(Clocks due) override { waits.push_back(due); }
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { log_entries.clear(); }
    // The driver test boots with a local driver that is gone by now; booting with none replaces
    // it.
    void TearDown() override { machine::boot(machine::TimerClock::k2_4576MHz, nullptr); }
};

TEST_F(ClockTest, RetracePeriodFollowsTheTimerClock) {
    struct Case {
        machine::TimerClock clock;
        std::uint32_t hz;
        Clocks period;
    };
    for (const Case c : {Case{machine::TimerClock::k2_4576MHz, 2'457'600, 43'556},
                         Case{machine::TimerClock::k1_9968MHz, 1'996'800, 35'391}}) {
        machine::boot(c.clock, nullptr);
        EXPECT_EQ(machine::timer_clock_hz(), c.hz);
        machine::retrace_hook_set(on_retrace);
        machine::wait_retrace();
        machine::wait_retrace();
        EXPECT_EQ(machine::now(), 2 * c.period);
        EXPECT_EQ(machine::retraces(), 2u);
        // 56.42 retraces a second, within a hundredth.
        EXPECT_NEAR(double(c.hz) / double(c.period), 56.42, 0.01);
    }
}

TEST_F(ClockTest, IdleJumpsToTheNextEventInTimeOrder) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    machine::retrace_hook_set(on_retrace);
    machine::timer_start(on_tick, 20'000);
    for (int i = 0; i < 6; ++i) machine::idle();
    // The retrace at 43556 falls between the second and third ticks, so six idle() calls give four
    // ticks and two retraces.
    const std::vector<std::string> expected = {"T20000", "T40000", "R43556", "T60000", "T80000", "R87112"};
    EXPECT_EQ(log_entries, expected);
}

TEST_F(ClockTest, TimerReloadTakesEffectAtTheNextTick) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    machine::timer_start(on_tick, 1000);
    machine::idle();  // tick at 1000; the period 1000..2000 is already running
    // The running period still ends at 2000; only then do the 300-clock steps begin, at 2300 and
    // 2600.
    machine::timer_reload(300);
    machine::idle();
    machine::idle();
    machine::idle();
    const std::vector<std::string> expected = {"T1000", "T2000", "T2300", "T2600"};
    EXPECT_EQ(log_entries, expected);
}

TEST_F(ClockTest, TimerCountZeroMeans65536) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    machine::timer_start(on_tick, 0);
    // Retraces still occur without a hook, and one at 43556 comes before the tick, so a single
    // idle() would not reach it.
    machine::retrace_hook_set(nullptr);
    while (log_entries.empty()) machine::idle();
    EXPECT_EQ(log_entries.front(), "T65536");
}

TEST_F(ClockTest, StoppedTimerDeliversNothing) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    machine::timer_start(on_tick, 100);
    machine::timer_stop();
    machine::retrace_hook_set(on_retrace);
    machine::idle();
    // Had the timer kept running, its tick at 100 would have been logged first.
    ASSERT_EQ(log_entries.size(), 1u);
    EXPECT_EQ(log_entries[0], "R43556");
}

TEST_F(ClockTest, DriverIsAskedBeforeEveryRetraceAndPacesEveryEvent) {
    RecordingDriver driver;
    machine::boot(machine::TimerClock::k2_4576MHz, &driver);
    machine::timer_start(on_tick, 30'000);
    machine::wait_retrace();
    machine::wait_retrace();
    EXPECT_EQ(driver.before, (std::vector<Clocks>{43'556, 87'112}));
    // wait_retrace() passes through the ticks on its way, so the waits hold both kinds of event,
    // while before_retrace() sees retraces alone.
    EXPECT_EQ(driver.waits, (std::vector<Clocks>{30'000, 43'556, 60'000, 87'112}));
}

}  // namespace
