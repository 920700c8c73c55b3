// Where the 640x400 screen stands in the window, and how mouse motion in
// window pixels becomes mouse counts. Pure arithmetic, no SDL.
#pragma once

#include <cstdint>

namespace host {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The largest whole scale at which the screen fits the usable desktop with a
// tenth of it to spare (at least 1).
int default_scale(int desktop_w, int desktop_h);
// The largest whole scale up to `wanted` at which a window fits the usable
// desktop whole (at least 1).
int fitting_scale(int wanted, int desktop_w, int desktop_h);
// The window size for --scale fit: nine tenths of the usable desktop, in
// the screen's shape.
Rect fit_window(int desktop_w, int desktop_h);
// The screen's place in an output of out_w x out_h: the largest whole scale
// that fits, centred (letterboxed); an output smaller than 640x400 gets the
// largest size of the right shape that fits.
Rect screen_rect(int out_w, int out_h);
// For --scale fit: the largest rectangle of the screen's shape in an output
// of out_w x out_h, centred, at any factor.
Rect screen_rect_fit(int out_w, int out_h);
// The whole scale to draw the screen at before it is smoothed down to
// `shown`: the least that is at least as large, so every screen pixel
// keeps a sharp core and only its edges blend (at most `limit`).
int prescale_for(const Rect& shown, int limit);

// One mouse count per logical screen pixel of motion: the window's motion is
// divided by the screen's scale in it, the fractions carried to later motion.
class MouseScaler {
public:
    // Counts for a motion of (dx, dy) window pixels while the screen is
    // shown at `screen` size. Exact: no fraction is ever lost.
    void scale(int dx, int dy, const Rect& screen, int& count_x, int& count_y);
    void reset() { carry_x_ = carry_y_ = 0; }

private:
    // Motion not yet given out, in window pixels times the screen's logical
    // size (so the division stays integral).
    std::int64_t carry_x_ = 0;
    std::int64_t carry_y_ = 0;
};

}  // namespace host
