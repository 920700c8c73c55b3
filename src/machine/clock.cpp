/*
 * Keeps virtual time as a count that moves only when idle() delivers an interrupt. idle() picks
 * the earlier of the next retrace and the next timer tick, lets the driver prepare and wait, then
 * sets `now` to that event's due time and runs its handler. Handlers therefore run inside idle(),
 * on its caller's stack. All of this state sits in one Clock, which boot() replaces before it
 * resets the devices.
 */
#include "machine/clock.h"

#include <limits>

#include "machine/beeper.h"
#include "machine/bios_area.h"
#include "machine/input.h"
#include "machine/video_reset.h"

namespace machine {
namespace {

// Later than any retrace, so a stopped timer loses the comparison in idle().
constexpr Clocks kNever = std::numeric_limits<Clocks>::max();

struct Clock {
    TimerClock timer_clock = TimerClock::k2_4576MHz;
    Driver* driver = nullptr;
    Clocks now = 0;
    Clocks retrace_period = kRetracePeriod24576;
    Clocks next_retrace = kRetracePeriod24576;
    std::uint64_t retraces = 0;
    Handler retrace_handler = nullptr;

    Handler timer_handler = nullptr;
    Clocks next_tick = kNever;
    // The count register: loaded into the counter at every tick, so a value
    // written between two ticks sets the period that starts at the next one.
    std::uint32_t timer_count = 0;
};

Clock clock_state;

// Input is latched before the handler runs, so the handler sees what the host gave for this
// retrace.
void deliver_retrace() {
    Clock& c = clock_state;
    c.now = c.next_retrace;
    c.next_retrace += c.retrace_period;
    ++c.retraces;
    input_latch();
    if (c.retrace_handler) c.retrace_handler();
    if (c.driver) c.driver->after_retrace();
}

void deliver_tick() {
    Clock& c = clock_state;
    c.now = c.next_tick;
    // Added before the handler runs, so a reload made there spares the period just begun. With
    // count 1000 and a tick at 5000, reloading 500 in the handler still gives a tick at 6000, then
    // one at 6500.
    c.next_tick += c.timer_count;
    if (c.timer_handler) c.timer_handler();
}

}  // namespace

void boot(TimerClock clock, Driver* driver) {
    clock_state = Clock{};
    clock_state.timer_clock = clock;
    clock_state.driver = driver;
    clock_state.retrace_period = clock == TimerClock::k2_4576MHz ? kRetracePeriod24576 : kRetracePeriod19968;
    clock_state.next_retrace = clock_state.retrace_period;
    video_reset();
    input_reset();
    beeper_reset();
    bios_area_reset();
}

Driver* driver() { return clock_state.driver; }
TimerClock timer_clock() { return clock_state.timer_clock; }
std::uint32_t timer_clock_hz() {
    return clock_state.timer_clock == TimerClock::k2_4576MHz ? kClockHz24576 : kClockHz19968;
}
Clocks retrace_period() { return clock_state.retrace_period; }
Clocks now() { return clock_state.now; }
std::uint64_t retraces() { return clock_state.retraces; }

void retrace_hook_set(Handler handler) { clock_state.retrace_handler = handler; }

void timer_start(Handler handler, std::uint16_t count) {
    clock_state.timer_handler = handler;
    clock_state.timer_count = counter_period(count);
    clock_state.next_tick = clock_state.now + clock_state.timer_count;
}

void timer_reload(std::uint16_t count) {
    if (clock_state.timer_handler) clock_state.timer_count = counter_period(count);
}

void timer_stop() {
    clock_state.timer_handler = nullptr;
    clock_state.next_tick = kNever;
}

bool timer_running() { return clock_state.timer_handler != nullptr; }

void idle() {
    Clock& c = clock_state;
    // A tick due at the same clock as a retrace comes first: the timer has
    // the higher interrupt priority.
    const bool retrace_next = c.next_retrace < c.next_tick;
    const Clocks due = retrace_next ? c.next_retrace : c.next_tick;
    // Must come before the wait and the delivery, because input_latch() picks up what the driver
    // feeds in here.
    if (retrace_next && c.driver) c.driver->before_retrace(due);
    if (c.driver) c.driver->wait_until(due);
    if (retrace_next) deliver_retrace();
    else deliver_tick();
}

void wait_retrace() {
    // One idle() may deliver only a timer tick, hence the loop on the retrace count.
    const std::uint64_t seen = clock_state.retraces;
    while (clock_state.retraces == seen) idle();
}

}  // namespace machine
