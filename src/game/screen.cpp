#include "game/screen.h"

#include "display/glyph.h"
#include "display/pattern.h"

namespace {

constexpr int kGrcgMode = 0xC0;
// The playfield and the zone strip below it (byte columns, pixel rows).
constexpr int kFieldLeft = 2;
constexpr int kFieldRight = 49;
constexpr int kFieldTop = 48;
constexpr int kFieldBottom = 175;
constexpr int kStripTop = 176;
constexpr int kStripBottom = 191;
// The first byte column of each two-column line marker.
constexpr int kMarkerColumns[3] = {9, 25, 41};

}  // namespace

void tick_numbers_put(int column, int row, std::uint16_t ticks, std::uint16_t attribute) {
    glyph_put_number(column, row, std::uint16_t(ticks / kTicksPerSecond), 2, attribute);
    glyph_put_number(column + 6, row, std::uint16_t(ticks % kTicksPerSecond * 100 / kTicksPerSecond), 2,
                     attribute);
}

void tick_time_put(int column, int row, std::uint16_t ticks, std::uint16_t attribute) {
    tick_numbers_put(column, row, ticks, attribute);
    glyph_put_string(column + 4, row, ":", attribute);
}

void box_paint(int x1, int y1, int x2, int y2, int colour) {
    grcg_set_color(kGrcgMode, colour);
    box_fill(x1, y1, x2, y2);
    grcg_off();
}

void line_markers_draw(int left, int centre, int right) {
    const int colours[3] = {left, centre, right};
    for (int i = 0; i < 3; ++i)
        box_paint(kMarkerColumns[i], kStripTop, kMarkerColumns[i] + 1, kStripBottom, colours[i]);
}

void playfield_draw() {
    box_paint(kFieldLeft, kFieldTop, kFieldRight, kFieldBottom, kPlayfieldColour);
    box_paint(kFieldLeft, kStripTop, kFieldRight, kStripBottom, kStripColour);
    line_markers_draw(kLineColour, kLineColour, kLineColour);
}

void figure_astride_centre() {
    pattern_put(144, kFigureY, kAstrideLeft, kFigureScale);
    pattern_put(208, kFigureY, kAstrideRight, kFigureScale);
}
