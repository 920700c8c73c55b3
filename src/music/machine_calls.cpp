/*
 * Passes each music call straight to its machine counterpart, with no state, checks or conversion
 * of its own: counts go through unchanged, and beeper on and off are one gate call with true or
 * false.
 */
#include "music/machine_calls.h"

#include "machine/beeper.h"

namespace music {

TimerClock timer_clock_query() { return machine::timer_clock(); }

void beeper_init(std::uint16_t count) { machine::beeper_port_init(count); }
void beeper_set_count(std::uint16_t count) { machine::beeper_port_count(count); }
void beeper_on() { machine::beeper_port_gate(true); }
void beeper_off() { machine::beeper_port_gate(false); }

void tick_hook(Handler handler, std::uint16_t count) { machine::timer_start(handler, count); }
void tick_set_count(std::uint16_t count) { machine::timer_reload(count); }
void tick_unhook() { machine::timer_stop(); }

void interrupt_wait() { machine::idle(); }

File file_open_read(const char* name) { return machine::file_open_read(name); }

}  // namespace music
