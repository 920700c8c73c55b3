// The few machine calls of the music player: which timer clock the 8253 runs
// from, the beeper's counter and gate, and the music timer.
#pragma once

#include <cstdint>

#include "machine/clock.h"

namespace music {

// Asked afresh each time: the answer decides tempo and tone counts.
machine::TimerClock timer_clock_query();

void beeper_init(std::uint16_t count);
// The tone becomes timer clock / count (0 means 65536).
void beeper_set_count(std::uint16_t count);
void beeper_on();
void beeper_off();

void tick_hook(machine::Handler handler, std::uint16_t count);
// The next timer period is count / timer clock.
void tick_set_count(std::uint16_t count);
void tick_unhook();

}  // namespace music
