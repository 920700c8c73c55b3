#include "host/common/beeper_log.h"

namespace host {

void beeper_log_line(std::ostream& log, const machine::BeeperEvent& event) {
    log << event.time << ' ';
    switch (event.kind) {
    // A restart of the counter loads a count like any other.
    case machine::BeeperChange::kInit:
    case machine::BeeperChange::kCount: log << "count " << event.count << '\n'; break;
    case machine::BeeperChange::kOn: log << "on\n"; break;
    case machine::BeeperChange::kOff: log << "off\n"; break;
    }
}

}  // namespace host
