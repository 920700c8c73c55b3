// The built pattern file loaded into a freshly booted machine, and the
// pictures it was compiled from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display/graphics.h"
#include "display/pattern.h"
#include "machine/clock.h"
#include "machine/video.h"
#include "media/png_file.h"

namespace art_test {

constexpr const char* kPatternFile = QUINDEL_BUILD_DIR "/quindel.C32";
constexpr int kOpeningTiles = 27;
// The figure follows the opening picture's 9 by 3 tiles, which fill slots 0 to 26.
constexpr int kFigureFirst = 27;  // astride left, astride right, stretched left, right
constexpr int kFigureLast = 30;
constexpr int kTileWidth = 32;
constexpr int kTileHeight = 64;
constexpr int kPlayfieldColour = 4;

inline std::string art_source(const char* name) { return std::string(QUINDEL_SOURCE_DIR) + "/assets/art/" + name; }

// Gives each test a newly booted machine with the pattern file loaded from slot 0, and helpers to
// paint backgrounds and read pixels back as palette indices.
class ArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
        pattern_slots_reset();
        grcg_off();
        loaded_ = pattern_file_load(kPatternFile);
        // 31 patterns are expected, 27 tiles and 4 figure parts; a failed assertion here keeps the
        // test body from running.
        ASSERT_EQ(loaded_, kFigureLast + 1) << kPatternFile;
    }

    static std::uint8_t pixel(int x, int y) { return machine::video().pixels[y][x]; }
    static void fill_screen(int colour) {
        grcg_set_color(0xC0, colour);
        // Columns are bytes of eight pixels and rows are single pixels, so 0..79 spans 640 pixels.
        box_fill(0, 0, 79, 399);
        grcg_off();
    }
    // `x1` and `x2` are inclusive byte columns: 2 to 49 covers pixels 16 to 399.
    static void fill_box(int x1, int y1, int x2, int y2, int colour) {
        grcg_set_color(0xC0, colour);
        box_fill(x1, y1, x2, y2);
        grcg_off();
    }

    int loaded_ = 0;
};

}  // namespace art_test
