#include "machine/beeper.h"

namespace machine {
namespace {

struct BeeperState {
    // Changes since the last drain. Hosts drain at every retrace, so this
    // holds at most one frame's worth of changes.
    std::vector<BeeperEvent> pending;
};

BeeperState beeper;

void stamp(BeeperChange kind, std::uint16_t count) { beeper.pending.push_back(BeeperEvent{now(), kind, count}); }

}  // namespace

void beeper_port_init(std::uint16_t count) { stamp(BeeperChange::kInit, count); }

void beeper_port_count(std::uint16_t count) { stamp(BeeperChange::kCount, count); }

void beeper_port_gate(bool on) { stamp(on ? BeeperChange::kOn : BeeperChange::kOff, 0); }

void beeper_drain(std::vector<BeeperEvent>& out) {
    out.insert(out.end(), beeper.pending.begin(), beeper.pending.end());
    beeper.pending.clear();
}

void beeper_reset() { beeper.pending.clear(); }

}  // namespace machine
