#include "art_fixture.h"

namespace art_test {
namespace {

class PatternFile : public ArtTest {};

TEST_F(PatternFile, HoldsTheOpeningTilesThenTheFigure) { EXPECT_EQ(pattern_slot_count(), kFigureLast + 1); }

// Every tile, drawn opaque, shows exactly its part of the source picture:
// the compiler cut the pictures in the order the screens expect.
TEST_F(PatternFile, TilesMatchTheirSourcePictures) {
    struct Source {
        const char* file;
        int first_slot;
        int columns, rows;
    };
    const Source sources[] = {{"opening.png", 0, 9, 3}, {"figure.png", kFigureFirst, 4, 1}};
    for (const Source& s : sources) {
        SCOPED_TRACE(s.file);
        media::Image image;
        std::string error;
        ASSERT_TRUE(media::png_read(art_source(s.file), image, &error)) << error;
        ASSERT_EQ(image.width, s.columns * kTileWidth);
        ASSERT_EQ(image.height, s.rows * kTileHeight);
        ASSERT_FALSE(image.indices.empty()) << "the art sources are indexed in the game palette";
        for (int row = 0; row < s.rows; ++row) {
            for (int column = 0; column < s.columns; ++column) {
                const int slot = s.first_slot + s.columns * row + column;
                fill_screen(1);
                pattern_put_opaque(0, 0, slot);
                int wrong = 0;
                for (int y = 0; y < kTileHeight; ++y)
                    for (int x = 0; x < kTileWidth; ++x) {
                        const int sx = column * kTileWidth + x, sy = row * kTileHeight + y;
                        wrong += pixel(x, y) != image.indices[std::size_t(sy) * image.width + sx];
                    }
                EXPECT_EQ(wrong, 0) << "slot " << slot;
            }
        }
    }
}

// The game draws each pose over the previous one without erasing, with
// colour 0 transparent: a figure pattern must cover its whole cell, the
// playfield's green where the athlete is not, and must show an athlete.
TEST_F(PatternFile, FigurePatternsCoverTheirWholeCell) {
    for (int slot = kFigureFirst; slot <= kFigureLast; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        fill_screen(0);
        pattern_put_opaque(0, 0, slot);
        int black = 0, green = 0;
        for (int y = 0; y < kTileHeight; ++y)
            for (int x = 0; x < kTileWidth; ++x) {
                black += pixel(x, y) == 0;
                green += pixel(x, y) == kPlayfieldColour;
            }
        EXPECT_EQ(black, 0) << "colour 0 would let the old pose show through";
        EXPECT_LE(green, kTileWidth * kTileHeight - 64) << "the cell shows hardly any athlete";
        // Drawn transparent at scale 2 over two different backgrounds, the
        // cell must come out the same: nothing of what was there shows.
        std::uint8_t over_purple[2 * kTileHeight][2 * kTileWidth];
        fill_screen(3);
        pattern_put(0, 0, slot, 2);
        for (int y = 0; y < 2 * kTileHeight; ++y)
            for (int x = 0; x < 2 * kTileWidth; ++x) over_purple[y][x] = pixel(x, y);
        fill_screen(5);
        pattern_put(0, 0, slot, 2);
        int differ = 0;
        for (int y = 0; y < 2 * kTileHeight; ++y)
            for (int x = 0; x < 2 * kTileWidth; ++x) differ += pixel(x, y) != over_purple[y][x];
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace
}  // namespace art_test
