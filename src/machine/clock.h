// The machine's virtual clock and its two interrupts: the vertical retrace and
// the music timer (8253 counter 0). Time is a count of 8253 input clocks.
// Interrupts are delivered only while the program idles, in time order.
#pragma once

#include <cstdint>

namespace machine {

using Clocks = std::uint64_t;

enum class TimerClock { k2_4576MHz, k1_9968MHz };

constexpr std::uint32_t kClockHz24576 = 2'457'600;
constexpr std::uint32_t kClockHz19968 = 1'996'800;
// One vertical retrace every 1/56.42 s, in clocks of each timer clock.
constexpr Clocks kRetracePeriod24576 = 43'556;
constexpr Clocks kRetracePeriod19968 = 35'391;

// An 8253 count of 0 stands for 65536, one more than its 16 bits hold: the
// longest period a counter gives, the lowest tone and the slowest timer.
constexpr std::uint32_t kCountZeroPeriod = 65536;
// The period, in timer clocks, that a count loaded into a counter gives.
constexpr std::uint32_t counter_period(std::uint16_t count) { return count == 0 ? kCountZeroPeriod : count; }

constexpr std::uint32_t timer_clock_hz_for(TimerClock clock) {
    return clock == TimerClock::k2_4576MHz ? kClockHz24576 : kClockHz19968;
}

// What drives the machine: a host. The machine calls it around every event it
// delivers, so the host can feed input, pace time and show frames.
class Driver {
public:
    virtual ~Driver() = default;
    // The last moment before the retrace due at `due`: the program has done
    // everything it does before it. Input given now is seen by that retrace.
    virtual void before_retrace(Clocks due) = 0;
    // Virtual time is about to jump to `due` (the SDL host sleeps until then).
    virtual void wait_until(Clocks due) = 0;
    // A retrace has been delivered and its handler has run.
    virtual void after_retrace() {}
    // The graphics display was switched on or off (the window opens/closes).
    virtual void display_changed(bool /*on*/) {}
};

using Handler = void (*)();

// Resets the whole machine (clock, video, text, input, beeper) to power-on.
void boot(TimerClock clock, Driver* driver);
Driver* driver();

TimerClock timer_clock();
std::uint32_t timer_clock_hz();
Clocks retrace_period();
Clocks now();
// Retraces delivered since boot.
std::uint64_t retraces();

// The retrace interrupt's handler (nullptr: none installed).
void retrace_hook_set(Handler handler);

// The music timer, counter 0 in mode 3 (see counter_period). A reload
// written while it runs takes effect at its next tick: the period that starts
// there uses the new count.
void timer_start(Handler handler, std::uint16_t count);
void timer_reload(std::uint16_t count);
void timer_stop();
bool timer_running();

// Halt until the next interrupt has been delivered (the HLT of a DOS program).
void idle();
// Idle until the next retrace has been delivered.
void wait_retrace();

}  // namespace machine
