// Where everything of the game stands on the screen: the text layer's
// places (columns and rows of 8x16 cells, every glyph two columns wide) and
// the graphics boxes (byte columns of 8 pixels and pixel rows, inclusive),
// with the mouse's start and range. The screens draw from these alone.
#pragma once

namespace layout {

// --- text layer ---
struct TextPlace {
    int column, row;
};
constexpr TextPlace kTitle = {2, 1};

// The counters: their labels, then their values.
constexpr int kCounterLabelColumn = 52;
constexpr int kCounterColumn = 62;
constexpr int kGainRow = 10;
constexpr int kLostRow = 11;

// The message line: "READY!", the countdown, "GO!", the results' message.
constexpr TextPlace kMessage = {2, 13};

// The record block. Row labels stand at kLabelColumn; the split headings on
// kHeadingRow over their split columns.
constexpr int kLabelColumn = 2;
constexpr int kHeadingRow = 14;
constexpr int kHeadingColumns[4] = {20, 36, 53, 70};
constexpr int kSplitRow = 15;         // the attempt's splits ("NOW")
constexpr int kLapRow = 16;           // the attempt's laps 2..4
constexpr int kRecordRow = 18;        // the record's splits
constexpr int kRecordLapRow = 19;     // the record's laps 2..4
constexpr int kFirstBestLapRow = 20;  // the best first lap, and the best-lap sums
constexpr int kBestLapRow = 21;       // the best laps 2..4

// Column of the tick time of split i (0..3); the best first lap and the
// clock stand in split column 0.
constexpr int split_column(int i) { return 18 + 17 * i; }
// Column of the tick time of lap i (1..3); the first lap has no place of its
// own (it equals the first split).
constexpr int lap_column(int i) { return 10 + 17 * i; }
// The running clock stands on the message line, in the first split column.
constexpr TextPlace kClock = {split_column(0), kMessage.row};

// Within a tick time at column c: the colon at c + 4, the hundredths at c + 6.
constexpr int kColonOffset = 4;
constexpr int kHundredthsOffset = 6;
// The best-lap sums stand in parentheses: "(" two columns before the tick
// time, ")" just after it.
constexpr int kSumOpenOffset = -2;
constexpr int kSumCloseOffset = 10;

// "TOLVAR PROJECT PRESENTS" under the opening picture, centred.
constexpr TextPlace kPresents = {17, 23};

// --- graphics ---
// A box in byte columns (8 pixels each) and pixel rows, both inclusive.
struct Box {
    int x1, y1, x2, y2;
};
// The playfield and the zone strip under it.
constexpr Box kField = {2, 48, 49, 175};
constexpr Box kStrip = {2, 176, 49, 191};
// The first byte column of each two-column line marker (left, centre, right).
constexpr int kMarkerColumns[3] = {9, 25, 41};

// The zone boxes of the zone strip; a player's x below `upper` is in the
// zone (the band borders are the centres of the line markers).
struct ZoneBox {
    int upper;
    int x1, x2;  // byte columns
};
constexpr ZoneBox kZones[4] = {
    {80, 2, 8},
    {208, 11, 24},
    {336, 27, 40},
    {32767, 43, 49},
};

// The figure, drawn at scale 2 from the playfield's top; the x of its two
// halves astride the centre line.
constexpr int kFigureY = kField.y1;
constexpr int kFigureScale = 2;
constexpr int kAstrideX[2] = {144, 208};

// The opening picture: a grid of tiles (pixels), centred across the screen.
struct TileGrid {
    int left, top, tile_width, tile_height, columns, rows;
};
constexpr TileGrid kPicture = {176, 102, 32, 64, 9, 3};

// --- mouse (pixels) ---
// The player starts astride the centre line, in zone 3.
struct Point {
    int x, y;
};
constexpr Point kMouseStart = {208, 184};
// During the attempt x stays between the outer boxes' edges, y in the strip.
struct Range {
    int x1, y1, x2, y2;
};
constexpr Range kMouseRange = {17, 177, 399, kStrip.y2};

}  // namespace layout
