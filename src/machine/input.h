// Input devices: the bus mouse, the keyboard buffer and the key-state map.
// A host gives input at any moment; the machine takes it in at the next
// retrace, as the PC-98 latches the mouse counters once per frame.
#pragma once

#include <cstdint>

namespace machine {

// Key codes in the keyboard buffer. Printable keys are their ASCII code.
enum KeyCode : std::uint16_t {
    kKeyBackspace = 0x08,
    kKeyTab = 0x09,
    kKeyEnter = 0x0D,
    kKeyEsc = 0x1B,
    kKeySpace = 0x20,
    kKeyF1 = 0x100,  // kKeyF1 + n - 1 for F1..F10
    kKeyF10 = 0x109,
    kKeyUp = 0x110,
    kKeyDown,
    kKeyLeft,
    kKeyRight,
    kKeyInsert,
    kKeyDelete,
    kKeyHome,
    kKeyHelp,
    kKeyRollUp,
    kKeyRollDown,
};

constexpr int kKeyBufferSize = 16;
constexpr int kKeyStateGroups = 16;
constexpr int kShiftGroup = 14;  // SHIFT is key 0x70: group 14, bit 0
constexpr std::uint8_t kShiftBit = 0x01;

constexpr std::uint8_t kButtonLeft = 0x01;
constexpr std::uint8_t kButtonRight = 0x02;

// --- what a host calls ---
// Mouse motion in counts; delivered from the next retrace on, at most +-127
// per axis per retrace, the rest carried to later retraces.
void mouse_motion_add(int dx, int dy);
void mouse_buttons_set(std::uint8_t buttons);
std::uint8_t mouse_buttons_pending();
// The counts given and not yet delivered (those carried included).
void mouse_motion_pending(long long& dx, long long& dy);
// A key typed; it enters the keyboard buffer at the next retrace.
void key_type(std::uint16_t code);
void shift_set(bool held);
// True while no key is waiting, neither typed nor in the buffer.
bool key_input_idle();

// The DOS break (Ctrl+C or STOP on the machine's keyboard): whether the
// program has set it to be ignored. No host sends a break: the process's
// own signals, a terminal's Ctrl+C among them, are the host's, and ask the
// program to end.
void break_ignore_set(bool ignored);
bool break_ignored();

// --- what the program's side reads (ports, BIOS) ---
struct MouseSample {
    std::int8_t dx;
    std::int8_t dy;
    std::uint8_t buttons;  // bit 0 left, bit 1 right
};
// The counts and buttons latched at the last retrace. Reading clears the
// counts, as the bus mouse's latch does.
MouseSample bus_mouse_read();

bool key_buffer_waiting();
std::uint16_t key_buffer_take();  // 0 when empty
void key_flush();                 // every key waiting is dropped
std::uint8_t key_state_group(int group);

// Called by the clock at every retrace: takes the host's input in.
void input_latch();
void input_reset();

}  // namespace machine
