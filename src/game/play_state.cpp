/*
 * Keeps the one play state and refreshes its input snapshot from the mouse, with or without
 * redrawing the zone strip.
 */
#include "game/play_state.h"

#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/system.h"
#include "game/indicators.h"

PlayState play;

void play_state_reset() { play = PlayState{}; }

void snapshot_copy() {
    const MouseState state = mouse_state_copy();
    play.input_snapshot = {state.x, state.y, state.buttons};
}

void snapshot_take() {
    snapshot_copy();
    play.zone = zone_indicator();
}

bool escape_read() { return key_pressed() && key_read() == kKeyEsc; }

bool click_wait(Snapshot snapshot) {
    const auto take = snapshot == Snapshot::kWithZone ? snapshot_take : snapshot_copy;
    snapshot_copy();
    // A button already held at the first snapshot skips this loop, so ESC is not read and only the
    // release is awaited.
    while (play.input_snapshot.buttons == 0) {
        interrupt_wait();
        take();
        if (escape_read()) return false;
    }
    while (play.input_snapshot.buttons != 0) {
        interrupt_wait();
        take();
    }
    return true;
}
