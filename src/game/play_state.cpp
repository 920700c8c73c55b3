#include "game/play_state.h"

#include "display/keyboard.h"
#include "display/mouse.h"
#include "game/indicators.h"

std::uint16_t attempt_result[kAttemptFields] = {};
InputSnapshot input_snapshot = {0, 0, 0};
int zone = 3;

namespace {
constexpr int kKeyEsc = 27;
}

void snapshot_copy() {
    const MouseState state = mouse_state_copy();
    input_snapshot = {state.x, state.y, state.buttons};
}

void snapshot_take() {
    snapshot_copy();
    zone = zone_indicator();
}

bool escape_read() { return key_pressed() && key_read() == kKeyEsc; }
