// The beeper log of --beeper-log: one line per change, the machine time in
// timer clocks, then "count N", "on" or "off".
#pragma once

#include <ostream>

#include "machine/beeper.h"

namespace host {

void beeper_log_line(std::ostream& log, const machine::BeeperEvent& event);

}  // namespace host
