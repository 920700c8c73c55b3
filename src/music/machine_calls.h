// The music player's machine calls, its only way to the machine: which timer
// clock the 8253 runs from, the beeper's counter and gate, the music timer,
// the halt until the next interrupt, and the opening of the music file.
#pragma once

#include <cstdint>

#include "machine/clock.h"
#include "machine/dos_file.h"

namespace music {

using TimerClock = machine::TimerClock;
using Handler = machine::Handler;
// The period of count 0, the longest an 8253 counter gives.
constexpr std::uint32_t kCountZeroPeriod = machine::kCountZeroPeriod;

// Asked afresh each time: the answer decides tempo and tone counts.
TimerClock timer_clock_query();

void beeper_init(std::uint16_t count);
// The tone becomes timer clock / count (count 0: kCountZeroPeriod).
void beeper_set_count(std::uint16_t count);
void beeper_on();
void beeper_off();

void tick_hook(Handler handler, std::uint16_t count);
// The next timer period is count / timer clock.
void tick_set_count(std::uint16_t count);
void tick_unhook();

// Halts until the next interrupt, as HLT does: the one way to wait for the
// timer handler to change something.
void interrupt_wait();

// Opens a file for reading as DOS does (never a folder); empty on failure.
using File = machine::File;
File file_open_read(const char* name);

}  // namespace music
