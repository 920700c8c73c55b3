// The screen's place in the window and the mouse scaling with carried
// fractions.
#include "host/real_time/layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using host::default_scale;
using host::MouseScaler;
using host::Rect;
using host::screen_rect;

TEST(Layout, DefaultScaleIsTheLargestThatFitsWithRoomToSpare) {
    struct Case {
        int w, h, scale;
    };
    for (const Case c : {Case{1920, 1080, 2}, Case{1920, 1200, 2}, Case{2560, 1440, 3}, Case{3840, 2160, 4},
                         Case{1280, 800, 1}, Case{1366, 768, 1}, Case{800, 600, 1}, Case{0, 0, 1}})
        EXPECT_EQ(default_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(Layout, ScreenIsWholeScaledAndCentred) {
    struct Case {
        int w, h;
        Rect r;
    };
    const Case cases[] = {
        {640, 400, {0, 0, 640, 400}},
        {1280, 800, {0, 0, 1280, 800}},
        {1920, 1080, {320, 140, 1280, 800}},  // fullscreen: letterboxed at 2
        {1279, 800, {319, 200, 640, 400}},    // a pixel short of 2: 1
        {1000, 2000, {180, 800, 640, 400}},
        {320, 400, {0, 100, 320, 200}},  // smaller than the screen: shrunk, same shape
        {640, 100, {240, 0, 160, 100}},
    };
    for (const auto& c : cases) {
        const Rect r = screen_rect(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.r.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.r.h) << c.w << "x" << c.h;
    }
}

TEST(Layout, MouseCountsArePixelsOverScaleWithFractionsCarried) {
    // At scale 2 single pixels give a count every second time, both ways
    // alike; back and forth leaves nothing behind.
    MouseScaler m;
    const Rect twice{0, 0, 1280, 800};
    int cx = 0, cy = 0;
    const int steps[][4] = {{1, -1, 0, 0},  {1, -1, 1, -1}, {1, 0, 0, 0},  {-1, 0, 0, 0}, {-1, 0, 0, 0},
                            {-1, 0, -1, 0}, {0, 1, 0, 0},   {0, -1, 0, 0}, {0, 3, 0, 1},  {5, 0, 2, 0}};
    for (const auto& s : steps) {
        m.scale(s[0], s[1], twice, cx, cy);
        EXPECT_EQ(cx, s[2]);
        EXPECT_EQ(cy, s[3]);
    }
}

TEST(Layout, MouseCountsNeverLoseMotionAtAnyScale) {
    // Whatever the pieces, the counts given out are the whole motion over
    // the scale but for less than one count still carried.
    std::mt19937 random(7);
    for (const Rect screen :
         {Rect{0, 0, 640, 400}, Rect{0, 0, 1920, 1200}, Rect{0, 0, 960, 600}, Rect{0, 0, 320, 200}}) {
        MouseScaler m;
        long long moved_x = 0, moved_y = 0, counts_x = 0, counts_y = 0;
        for (int i = 0; i < 10000; ++i) {
            const int dx = static_cast<int>(random() % 41) - 20;
            const int dy = static_cast<int>(random() % 7) - 3;
            int cx = 0, cy = 0;
            m.scale(dx, dy, screen, cx, cy);
            moved_x += dx;
            moved_y += dy;
            counts_x += cx;
            counts_y += cy;
            ASSERT_LT(std::abs(moved_x * 640 - counts_x * screen.w), screen.w) << screen.w;
            ASSERT_LT(std::abs(moved_y * 400 - counts_y * screen.h), screen.h) << screen.w;
        }
    }
}

}  // namespace
