// Keyboard: function-key capture, key reads, the key-state map.
#pragma once

#include <cstdint>

#include "machine/input.h"

// key_read gives ESC as the keyboard buffer holds it (27).
using machine::kKeyEsc;
// SHIFT in the key-state map: a group of key_state_read and its bit.
using machine::kShiftBit;
using machine::kShiftGroup;

// Function, cursor and editing keys read as codes of 256 and above (never 27)
// from now on; their definitions are put back by function_keys_release.
void function_keys_capture();
void function_keys_release();
// Whether a key is waiting.
int key_pressed();
// The next key without waiting: ESC is 27; 0 when none is waiting.
int key_read();
// Empties the type-ahead buffer (DOS function 0Ch).
void key_flush();
// The keyboard BIOS key-state map: the bitmap of held keys of one group.
std::uint8_t key_state_read(int group);
