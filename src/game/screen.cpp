/*
 * Turns the layout's positions into text and graphics calls. Times and counters go out as numbers
 * of a fixed digit count. The filled areas here pass through box_paint, which the markers and the
 * playfield build on, and the figure is two patterns placed side by side.
 */
#include "game/screen.h"

#include "display/glyph.h"
#include "display/pattern.h"
#include "game/layout.h"
#include "records/tick_time.h"

namespace {
constexpr int kGrcgMode = 0xC0;
}  // namespace

// Writes only the digits and leaves columns 4 and 5 of the time alone, so a colon already there
// survives.
void tick_numbers_put(int column, int row, std::uint16_t ticks, std::uint16_t attribute) {
    glyph_put_number(column, row, std::uint16_t(tick_seconds(ticks)), 2, attribute);
    glyph_put_number(column + layout::kHundredthsOffset, row, std::uint16_t(tick_hundredths(ticks)), 2, attribute);
}

void tick_time_put(int column, int row, std::uint16_t ticks, std::uint16_t attribute) {
    tick_numbers_put(column, row, ticks, attribute);
    glyph_put_string(column + layout::kColonOffset, row, ":", attribute);
}

void message_put(const char* text) {
    glyph_put_string(layout::kMessage.column, layout::kMessage.row, text, kWhite);
}

void gain_put(std::uint16_t gain) { glyph_put_number(layout::kCounterColumn, layout::kGainRow, gain, 2, kCyan); }

void counters_put(std::uint16_t gain, std::uint16_t lost) {
    gain_put(gain);
    glyph_put_number(layout::kCounterColumn, layout::kLostRow, lost, 5, kCyan);
}

void box_paint(int x1, int y1, int x2, int y2, int colour) {
    grcg_set_color(kGrcgMode, colour);
    box_fill(x1, y1, x2, y2);
    // The GRCG must not stay on, as it would also alter later writes to graphics memory.
    grcg_off();
}

void line_markers_draw(int left, int centre, int right) {
    const int colours[3] = {left, centre, right};
    for (int i = 0; i < 3; ++i)
        box_paint(layout::kMarkerColumns[i], layout::kStrip.y1, layout::kMarkerColumns[i] + 1, layout::kStrip.y2,
                  colours[i]);
}

void playfield_draw() {
    using layout::kField, layout::kStrip;
    box_paint(kField.x1, kField.y1, kField.x2, kField.y2, kPlayfieldColour);
    box_paint(kStrip.x1, kStrip.y1, kStrip.x2, kStrip.y2, kStripColour);
    // Markers come last: the strip's fill spans byte columns 2 to 49 and would paint over those at
    // 9, 25 and 41.
    line_markers_draw(kLineColour, kLineColour, kLineColour);
}

void figure_half_put(int x, int pattern) { pattern_put(x, layout::kFigureY, pattern, layout::kFigureScale); }

void figure_astride_centre() {
    figure_half_put(layout::kAstrideX[0], kAstrideLeft);
    figure_half_put(layout::kAstrideX[1], kAstrideRight);
}
