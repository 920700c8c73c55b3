#include "game/step_table.h"

#include "game/screen.h"

namespace {
constexpr int W = kLineColour;
constexpr int T = kTargetLineColour;
}  // namespace

// One cycle: out to the left line and back to the centre, out to the right
// line and back; eight steps, four crossings. Rows that do not count leave
// the markers alone.
const StepRow step_table[kStepStates] = {
    {1, 1, 18, 25, kStretchedLeft, 16, kStretchedRight, 208, false, {0, 0, 0}, 1},
    {2, 2, 26, 33, kAstrideLeft, 16, kAstrideRight, 80, true, {W, T, W}, 2},
    {2, 3, 10, 17, kStretchedLeft, 16, kStretchedRight, 208, false, {0, 0, 0}, 3},
    {1, 2, 2, 9, kAstrideLeft, 144, kAstrideRight, 208, true, {W, W, T}, 4},
    {2, 4, 26, 33, kStretchedLeft, 144, kStretchedRight, 336, false, {0, 0, 0}, 5},
    {1, 3, 18, 25, kAstrideLeft, 272, kAstrideRight, 336, true, {W, T, W}, 6},
    {1, 2, 34, 41, kStretchedLeft, 144, kStretchedRight, 336, false, {0, 0, 0}, 7},
    {2, 3, 42, 49, kAstrideLeft, 144, kAstrideRight, 208, true, {T, W, W}, 0},
};
