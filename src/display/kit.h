// The kit's state in one place: what the library keeps between calls. The
// program reads and writes its public part (the palette table, the frame
// counter, the mouse state) as a PC-98 program reads the library's
// variables; kit_reset puts the whole kit back as a freshly loaded program
// finds it.
#pragma once

#include <cstdint>

struct MouseState {
    std::int16_t x;
    std::int16_t y;
    std::uint16_t buttons;  // bit 0 left, bit 1 right
};

struct Kit {
    // 16 entries of red, green, blue, 0..15 each.
    std::uint8_t palette_table[16][3] = {};
    // 0..200; 100 shows the table as stored.
    int palette_brightness = 100;
    // Advanced by the retrace handler once per frame tick.
    std::uint16_t frame_counter = 0;
    // Written by the retrace handler; copy it as a whole.
    MouseState mouse_state = {0, 0, 0};
};

extern Kit kit;

// Every part of the kit as at load: the state above, the mouse's rule, the
// keyboard's capture, the pattern slots, the saved glyphs and text screen,
// the console and the drawing state.
void kit_reset();
