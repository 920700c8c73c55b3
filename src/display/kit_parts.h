// The kit's own state besides the program's part (kit.h): each module's in
// one named struct, all reached through kit_parts, so kit_reset puts them
// back by assignment (not part of the kit's interface).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "display/console_state.h"
#include "machine/video.h"

namespace display {

// One axis of the mouse position rule: the remainder carried to the next
// count, the ratio and the clamping range.
struct MouseAxis {
    int remainder = 0;
    int ratio = 8;
    int min = 0;
    int max = 0;
};

struct MouseParts {
    MouseAxis x{0, 8, 0, machine::kScreenWidth - 1};
    MouseAxis y{0, 8, 0, machine::kScreenHeight - 1};
};

struct KeyboardParts {
    bool captured = false;    // function keys read as their own codes
    std::deque<int> pending;  // the rest of a key's byte sequence, read before the next key
};

struct PatternSlot {
    int width = 0;                     // pixels
    int height = 0;                    // lines
    std::vector<std::uint8_t> pixels;  // colour index per pixel, row by row
};

// The graphic charger's state: mode byte (bit 7 on, bits 0..3 planes left
// alone) and the colour written into the enabled planes.
struct Fill {
    std::uint8_t mode = 0;
    std::uint8_t colour = 0;
};

struct DrawingParts {
    std::vector<PatternSlot> slots;
    Fill fill;
};

using GlyphSet = std::array<std::uint8_t, machine::kUserGlyphs * machine::kGlyphBytes>;

struct TextScreenCopy {
    machine::TextScreen text;
    console::State console;
};

struct CopyParts {
    std::unique_ptr<GlyphSet> glyphs;        // the user glyphs a program saved
    std::unique_ptr<TextScreenCopy> screen;  // the text screen a program saved
};

struct KitParts {
    MouseParts mouse;
    KeyboardParts keyboard;
    DrawingParts drawing;
    CopyParts copies;
    console::State console;
};

extern KitParts kit_parts;

// Outside the kit's state on purpose: it never goes back (not even at
// kit_reset), so a count a caller remembers cannot come round again.
struct DrawCount {
    std::uint64_t drawn = 0;
};
extern DrawCount draw_count;

}  // namespace display
