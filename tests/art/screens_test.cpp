// The pictures as the game shows them: the program runs headless from a copy
// in a scratch folder (so no record file of another run shows in the record
// block), and its screenshots are compared with reference images and with
// fresh draws of the figure.
//
// To accept a deliberate change of the screens, run the test with
// QUINDEL_UPDATE_REFERENCES=1: it then writes the new references into
// tests/art/data/. On a mismatch the actual screenshot is kept beside the
// build as art_actual_<name>.png for a look.
#include <cstdlib>
#include <filesystem>

#include "art_fixture.h"
#include "support/folders.h"
#include "support/walk.h"

namespace art_test {
namespace {

namespace fs = std::filesystem;

// The game palette as the play screen shows it (entry 13 set to black).
constexpr std::uint8_t kPlayPalette[16][3] = {
    {0, 0, 0}, {0, 0, 12}, {11, 3, 0}, {8, 0, 12},   {4, 12, 5},   {0, 14, 14}, {15, 13, 0}, {15, 12, 11},
    {9, 9, 9}, {0, 0, 15}, {14, 4, 0}, {13, 13, 13}, {12, 15, 12}, {0, 0, 0},   {13, 9, 6},  {15, 15, 15},
};

std::uint32_t shown(const std::uint8_t entry[3]) {
    return std::uint32_t(entry[0] * 17) << 16 | std::uint32_t(entry[1] * 17) << 8 | entry[2] * 17u;
}

class GameRun {
public:
    explicit GameRun(const std::string& name) : folder_("art-" + name) {}

    // Runs the script; the exit status, and the program's output in `log`.
    int run(const std::string& script, std::string& log) {
        folder_.write("script.txt", script);
        const test_support::Outcome outcome = folder_.run(
            {"--headless", "--script", (folder_ / "script.txt").string()});
        log = outcome.out + outcome.err;
        return outcome.status;
    }

    media::Image screenshot(const std::string& name) const {
        media::Image image;
        std::string error;
        EXPECT_TRUE(media::png_read((folder_ / name).string(), image, &error)) << name << ": " << error;
        return image;
    }
    fs::path path(const std::string& name) const { return folder_ / name; }

private:
    test_support::GameFolder folder_;
};

// Pixels that differ between two images of the same size, and the first.
struct Difference {
    int count = 0;
    int x = -1, y = -1;
};

Difference compare(const media::Image& a, const media::Image& b, int x1, int y1, int x2, int y2) {
    Difference d;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const std::size_t i = std::size_t(y) * a.width + x;
            if ((a.rgb[i] & 0xFFFFFF) != (b.rgb[i] & 0xFFFFFF)) {
                if (d.count++ == 0) d.x = x, d.y = y;
            }
        }
    return d;
}

void expect_matches_reference(GameRun& game, const std::string& name) {
    const fs::path reference = fs::path(TEST_DATA_DIR) / name;
    if (std::getenv("QUINDEL_UPDATE_REFERENCES")) {
        fs::create_directories(reference.parent_path());
        fs::copy_file(game.path(name), reference, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << reference;
    }
    const media::Image actual = game.screenshot(name);
    media::Image expected;
    std::string error;
    ASSERT_TRUE(media::png_read(reference.string(), expected, &error)) << error;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    const Difference d = compare(actual, expected, 0, 0, actual.width - 1, actual.height - 1);
    if (d.count != 0) {
        const fs::path kept = fs::path(QUINDEL_BUILD_DIR) / ("art_actual_" + name);
        fs::copy_file(game.path(name), kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << name << ": " << d.count << " pixels differ from " << reference << ", the first at (" << d.x
                      << ", " << d.y << "); the screenshot is kept as " << kept;
    }
}

using Screens = ArtTest;

TEST_F(Screens, OpeningShowsTheTitleCard) {
    GameRun game("opening");
    std::string log;
    ASSERT_EQ(game.run("wait-text TOLVAR PROJECT PRESENTS\nscreenshot opening.png\n", log), 0) << log;

    // The picture stands opaque at (176, 102), exactly as drawn in its source.
    const media::Image shot = game.screenshot("opening.png");
    media::Image source;
    std::string error;
    ASSERT_TRUE(media::png_read(art_source("opening.png"), source, &error)) << error;
    int differ = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            differ += (shot.rgb[std::size_t(102 + y) * shot.width + 176 + x] & 0xFFFFFF) !=
                      (source.rgb[std::size_t(y) * source.width + x] & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
    expect_matches_reference(game, "opening.png");
}

TEST_F(Screens, PlayScreenShowsTheFigureAstride) {
    GameRun game("play");
    std::string log;
    ASSERT_EQ(game.run("shift down\nwait-text READY!\nscreenshot play.png\n", log), 0) << log;
    expect_matches_reference(game, "play.png");
}

// The walk through the eight steps: after each, the playfield shows exactly
// the new pose on a clean field.
TEST_F(Screens, WalkLeavesOnlyTheNewPose) {
    // The pose after each step state: the patterns and x of either foot.
    struct Pose {
        int left_pattern, left_x, right_pattern, right_x;
    };
    const Pose poses[] = {
        {29, 16, 30, 208},  {27, 16, 28, 80},   {29, 16, 30, 208},  {27, 144, 28, 208},
        {29, 144, 30, 336}, {27, 272, 28, 336}, {29, 144, 30, 336}, {27, 144, 28, 208},
    };
    // The click is held a few retraces: the attempt sets the mouse up for
    // two retraces after showing READY! before it looks at the buttons.
    std::string script = "shift down\nwait-text READY!\nshift up\npress left\nwait 4\nrelease left\n"
                         "wait-text GO!\n";
    test_support::Walk walk;
    for (int i = 0; i < 8; ++i) {
        test_support::step_script(walk.next(), {.settle = 1, .hold = 3, .gap = 1}, script);
        script += "screenshot step" + std::to_string(i) + ".png\n";
    }
    GameRun game("walk");
    std::string log;
    ASSERT_EQ(game.run(script, log), 0) << log;

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("step state " + std::to_string(i));
        const media::Image shot = game.screenshot("step" + std::to_string(i) + ".png");
        ASSERT_EQ(shot.width, machine::kScreenWidth);
        fill_screen(0);
        fill_box(2, 48, 49, 175, kPlayfieldColour);
        pattern_put(poses[i].left_x, 48, poses[i].left_pattern, 2);
        pattern_put(poses[i].right_x, 48, poses[i].right_pattern, 2);
        media::Image fresh = shot;
        for (int y = 48; y <= 175; ++y)
            for (int x = 16; x <= 399; ++x)
                fresh.rgb[std::size_t(y) * fresh.width + x] = shown(kPlayPalette[pixel(x, y)]);
        const Difference d = compare(shot, fresh, 16, 48, 399, 175);
        EXPECT_EQ(d.count, 0) << "first difference at (" << d.x << ", " << d.y << ")";
    }
}

}  // namespace
}  // namespace art_test
