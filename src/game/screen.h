// Drawing helpers shared by the game's screens: text colours, tick times,
// the message line, the counters, filled boxes, the line markers and the
// figure. Where things stand is layout.h's.
#pragma once

#include <cstdint>

// Text attributes: visible, in the colour named.
constexpr std::uint16_t kGreen = 0x81;
constexpr std::uint16_t kCyan = 0xA1;
constexpr std::uint16_t kYellow = 0xC1;
constexpr std::uint16_t kWhite = 0xE1;

// Graphics colours of the playfield.
constexpr int kPlayfieldColour = 4;
constexpr int kStripColour = 1;
constexpr int kLineColour = 15;
constexpr int kTargetLineColour = 10;

// Patterns of the figure's halves.
constexpr int kAstrideLeft = 27;
constexpr int kAstrideRight = 28;
constexpr int kStretchedLeft = 29;
constexpr int kStretchedRight = 30;

// Ticks as seconds at `column`, ":" at column + 4 and hundredths at
// column + 6, two digits each.
void tick_time_put(int column, int row, std::uint16_t ticks, std::uint16_t attribute);
// The same two numbers without the colon (it stays from the play screen).
void tick_numbers_put(int column, int row, std::uint16_t ticks, std::uint16_t attribute);

// A text on the message line, in white.
void message_put(const char* text);
// The GAIN counter (two digits) and the LOST counter (five digits).
void gain_put(std::uint16_t gain);
void counters_put(std::uint16_t gain, std::uint16_t lost);

// Fills byte columns x1..x2, pixel rows y1..y2 in one colour.
void box_paint(int x1, int y1, int x2, int y2, int colour);
// The playfield and the zone strip with the three line markers in white.
void playfield_draw();
// The three line markers in the given colours.
void line_markers_draw(int left, int centre, int right);
// A figure half at scale 2 on the figure's row.
void figure_half_put(int x, int pattern);
// The figure astride the centre line.
void figure_astride_centre();
