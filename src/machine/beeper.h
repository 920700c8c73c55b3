// The beeper: 8253 counter 1 in square-wave mode and the speaker gate.
// Every change is stamped with machine time; hosts drain the changes and
// render them (beeper_render.h) or log them.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/clock.h"

namespace machine {

enum class BeeperChange : std::uint8_t {
    kInit,   // control word (mode 3) and count: the counter restarts
    kCount,  // a new count, taking effect at the end of the half-cycle
    kOn,     // gate on: the speaker follows the counter
    kOff,    // gate off: the speaker rests at the middle of its swing
};

struct BeeperEvent {
    Clocks time;
    BeeperChange kind;
    std::uint16_t count;  // for kInit and kCount; 0: see counter_period
};

void beeper_port_init(std::uint16_t count);
void beeper_port_count(std::uint16_t count);
void beeper_port_gate(bool on);

// Moves the changes since the last drain to `out` (appended, time order).
void beeper_drain(std::vector<BeeperEvent>& out);
void beeper_reset();

}  // namespace machine
