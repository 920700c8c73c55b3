// The eight steps of the side-step walk, drawn as the attempt draws them:
// after each one the playfield must show exactly the new pose, as if it had
// been drawn on a freshly cleared playfield.
#include <vector>

#include "art_fixture.h"

namespace art_test {
namespace {

constexpr int kFieldTop = 48, kFieldBottom = 175;  // pixel rows
constexpr int kFieldLeft = 2, kFieldRight = 49;    // byte columns
constexpr int kStripBottom = 191;

struct Step {
    int erase_left, erase_right;  // byte columns of the cell the moving foot leaves
    int left_pattern, left_x;
    int right_pattern, right_x;
};

// The walk's step table: out of the centre to the left line and back, then
// to the right line and back.
const Step kSteps[] = {
    {18, 25, 29, 16, 30, 208},  {26, 33, 27, 16, 28, 80},   {10, 17, 29, 16, 30, 208},  {2, 9, 27, 144, 28, 208},
    {26, 33, 29, 144, 30, 336}, {18, 25, 27, 272, 28, 336}, {34, 41, 29, 144, 30, 336}, {42, 49, 27, 144, 28, 208},
};

using Screen = std::vector<std::uint8_t>;

Screen grab() {
    const auto& p = machine::video().pixels;
    return Screen(&p[0][0], &p[0][0] + machine::kScreenWidth * machine::kScreenHeight);
}

class FigureSteps : public ArtTest {
protected:
    // The playfield, the zone strip and its three line markers.
    static void draw_field() {
        fill_box(kFieldLeft, kFieldTop, kFieldRight, kFieldBottom, kPlayfieldColour);
        fill_box(kFieldLeft, kFieldBottom + 1, kFieldRight, kStripBottom, 1);
        for (int marker : {9, 25, 41}) fill_box(marker, kFieldBottom + 1, marker + 1, kStripBottom, 15);
    }
    static void draw_pose(int left_pattern, int left_x, int right_pattern, int right_x) {
        pattern_put(left_x, kFieldTop, left_pattern, 2);
        pattern_put(right_x, kFieldTop, right_pattern, 2);
    }
};

TEST_F(FigureSteps, EveryStepLeavesOnlyTheNewPose) {
    fill_screen(0);
    draw_field();
    draw_pose(27, 144, 28, 208);  // astride the centre line
    for (int lap = 0; lap < 2; ++lap) {
        for (int i = 0; i < 8; ++i) {
            const Step& s = kSteps[i];
            SCOPED_TRACE("lap " + std::to_string(lap) + ", step state " + std::to_string(i));
            fill_box(s.erase_left, kFieldTop, s.erase_right, kFieldBottom, kPlayfieldColour);
            draw_pose(s.left_pattern, s.left_x, s.right_pattern, s.right_x);
            const Screen walked = grab();

            fill_screen(0);
            draw_field();
            draw_pose(s.left_pattern, s.left_x, s.right_pattern, s.right_x);
            const Screen fresh = grab();

            int differ = 0, first = -1;
            for (std::size_t p = 0; p < fresh.size(); ++p)
                if (walked[p] != fresh[p]) {
                    if (first < 0) first = int(p);
                    ++differ;
                }
            EXPECT_EQ(differ, 0) << "first remnant at x " << first % machine::kScreenWidth << ", y "
                                 << first / machine::kScreenWidth;
            // Go on from the walked screen, whatever it held.
            std::copy(walked.begin(), walked.end(), &machine::video().pixels[0][0]);
        }
    }
}

}  // namespace
}  // namespace art_test
