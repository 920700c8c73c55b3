// Drawing helpers shared by the game's screens: text colours, tick times,
// filled boxes, the line markers and the figure.
#pragma once

#include <cstdint>

// Text attributes: visible, in the colour named.
constexpr std::uint16_t kGreen = 0x81;
constexpr std::uint16_t kCyan = 0xA1;
constexpr std::uint16_t kYellow = 0xC1;
constexpr std::uint16_t kWhite = 0xE1;

// Frame ticks shown as one second.
constexpr unsigned kTicksPerSecond = 56;

// Graphics colours of the playfield.
constexpr int kPlayfieldColour = 4;
constexpr int kStripColour = 1;
constexpr int kLineColour = 15;
constexpr int kTargetLineColour = 10;

// Pixel row of the figure's top; both halves are drawn at scale 2.
constexpr int kFigureY = 48;
constexpr int kFigureScale = 2;
constexpr int kAstrideLeft = 27;
constexpr int kAstrideRight = 28;
constexpr int kStretchedLeft = 29;
constexpr int kStretchedRight = 30;

// Text position of the message line.
constexpr int kMessageColumn = 2;
constexpr int kMessageRow = 13;

// Ticks as seconds at `column`, ":" at column + 4 and hundredths at
// column + 6, two digits each.
void tick_time_put(int column, int row, std::uint16_t ticks, std::uint16_t attribute);
// The same two numbers without the colon (it stays from the play screen).
void tick_numbers_put(int column, int row, std::uint16_t ticks, std::uint16_t attribute);

// Fills byte columns x1..x2, pixel rows y1..y2 in one colour.
void box_paint(int x1, int y1, int x2, int y2, int colour);
// The playfield and the zone strip with the three line markers in white.
void playfield_draw();
// The three line markers in the given colours.
void line_markers_draw(int left, int centre, int right);
// The figure astride the centre line.
void figure_astride_centre();
