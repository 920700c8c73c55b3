/*
 * Switches the graphics page on and off, blanks it, and turns the kit's palette table into
 * hardware colours. Starting and ending both reset the drawing state and clear the page, and each
 * clear raises the draw count. Changes to the table or the brightness reach the hardware only
 * through palette_show.
 */
#include "display/graphics.h"

#include <algorithm>
#include <cstring>

#include "display/drawing_state.h"
#include "display/kit_parts.h"
#include "machine/clock.h"
#include "machine/video.h"

namespace {

// The kit's default 16-colour palette: the eight digital colours at half
// intensity, grey, then the eight at full intensity (red, green, blue).
constexpr std::uint8_t kDefaultPalette[16][3] = {
    {0, 0, 0}, {0, 0, 7},  {7, 0, 0},  {7, 0, 7},   {0, 7, 0},  {0, 7, 7},   {7, 7, 0},   {7, 7, 7},
    {4, 4, 4}, {0, 0, 15}, {15, 0, 0}, {15, 0, 15}, {0, 15, 0}, {0, 15, 15}, {15, 15, 0}, {15, 15, 15},
};

// Up to 100 the value shrinks towards 0; above 100 its distance from 15 shrinks instead. So 7
// gives 3 at 50, 11 at 150 and 15 at 200.
int component_at_brightness(int value, int brightness) {
    value = std::clamp(value, 0, 15);
    brightness = std::clamp(brightness, 0, 200);
    if (brightness <= 100) return value * brightness / 100;
    return 15 - (15 - value) * (200 - brightness) / 100;
}

}  // namespace

namespace display {
void graphics_drawn() { ++draw_count.drawn; }
}  // namespace display

std::uint64_t graphics_draw_count() { return display::draw_count.drawn; }

void graphics_start() {
    machine::graphics_display(true);
    display::drawing_state_reset();
    graphics_clear();
    std::memcpy(kit.palette_table, kDefaultPalette, sizeof kit.palette_table);
    kit.palette_brightness = 100;
    palette_show();
}

void graphics_end() {
    machine::graphics_display(false);
    display::drawing_state_reset();
    graphics_clear();
}

void graphics_clear() {
    display::graphics_drawn();
    std::memset(machine::video().pixels, 0, sizeof machine::video().pixels);
}

// The table itself stays unscaled, so repeated brightness changes lose no precision.
void palette_show() {
    auto& hardware = machine::video().palette;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            hardware[i][c] = std::uint8_t(component_at_brightness(kit.palette_table[i][c], kit.palette_brightness));
}

void frame_wait() { machine::wait_retrace(); }
