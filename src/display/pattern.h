// BFNT pattern files, the pattern slots and the drawing operations.
#pragma once

#include <cstdint>

constexpr int kPatternSlots = 512;

// What pattern_file_load returns when it fails (a success is the count of
// patterns, never negative). The values are the kit's own.
enum PatternFileResult : std::int16_t {
    kPatternCannotOpen = -2,
    kPatternOutOfMemory = -8,
    kPatternUnusable = -13,  // unusable format or read error
    kPatternTooMany = -31,   // a pattern would need a slot beyond the last
};

// Loads every pattern of a BFNT file into the next free slots. Returns the
// number of patterns or a PatternFileResult.
std::int16_t pattern_file_load(const char* name);
// Draws a slot magnified by `scale`, colour 0 transparent, clipped.
void pattern_put(int x, int y, int slot, int scale);
// Draws a slot unscaled and opaque at (x rounded down to 8, y).
void pattern_put_opaque(int x, int y, int slot);
// Fill colour for box_fill (mode 0xC0: read-modify-write, all planes).
void grcg_set_color(int mode, int colour);
void grcg_off();
// Fills byte columns x1..x2, lines y1..y2 (inclusive) in the fill colour.
void box_fill(int x1, int y1, int x2, int y2);

// Slots in use (for tools and tests).
int pattern_slot_count();
// Empties the slot table (tests start each case from an empty table).
void pattern_slots_reset();
