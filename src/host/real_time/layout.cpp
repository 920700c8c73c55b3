/*
 * Works in integers throughout: the sizing functions divide rounding down, clamp each side to at
 * least 1 and split the spare room evenly on both sides. The mouse conversion keeps its division's
 * remainder between calls, one carry per axis.
 */
#include "host/real_time/layout.h"

#include <algorithm>

#include "machine/video.h"

namespace host {
namespace {

constexpr int kW = machine::kScreenWidth;
constexpr int kH = machine::kScreenHeight;

// The remainder stays in `carry`, in units of 1/shown of a count. With 640 logical shown at 1280,
// a motion of 3 gives 1920 / 1280 = 1 count and carries 640; a further 1 makes 1280, one more
// count with nothing left.
int take_counts(std::int64_t& carry, int motion, int logical, int shown) {
    if (shown <= 0) return 0;
    carry += static_cast<std::int64_t>(motion) * logical;
    const std::int64_t counts = carry / shown;  // toward zero: symmetric both ways
    carry -= counts * shown;
    return static_cast<int>(counts);
}

}  // namespace

int default_scale(int desktop_w, int desktop_h) {
    const int s = std::min(desktop_w * 9 / 10 / kW, desktop_h * 9 / 10 / kH);
    return std::max(1, s);
}

int fitting_scale(int wanted, int desktop_w, int desktop_h) {
    const int s = std::min({wanted, desktop_w / kW, desktop_h / kH});
    return std::max(1, s);
}

Rect fit_window(int desktop_w, int desktop_h) {
    Rect r = screen_rect_fit(desktop_w * 9 / 10, desktop_h * 9 / 10);
    // On a small desktop the window keeps full screen size, even if that is larger than the
    // desktop.
    r.w = std::max(r.w, kW);
    r.h = std::max(r.h, kH);
    r.x = r.y = 0;
    return r;
}

Rect screen_rect_fit(int out_w, int out_h) {
    Rect r;
    // Cross-multiplied to compare shapes without rounding: 1000x700 gives 400000 <= 448000, so the
    // width limits and the height becomes 625.
    if (static_cast<long long>(out_w) * kH <= static_cast<long long>(out_h) * kW) {
        r.w = std::max(out_w, 1);
        r.h = std::max(static_cast<int>(static_cast<long long>(out_w) * kH / kW), 1);
    } else {
        r.h = std::max(out_h, 1);
        r.w = std::max(static_cast<int>(static_cast<long long>(out_h) * kW / kH), 1);
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

int prescale_for(const Rect& shown, int limit) {
    // Rounds up: 900x562 needs 2 both ways.
    const int s = std::max((shown.w + kW - 1) / kW, (shown.h + kH - 1) / kH);
    return std::clamp(s, 1, std::max(limit, 1));
}

Rect screen_rect(int out_w, int out_h) {
    Rect r;
    const int s = std::min(out_w / kW, out_h / kH);
    if (s >= 1) {
        r.w = kW * s;
        r.h = kH * s;
    } else if (static_cast<long long>(out_w) * kH <= static_cast<long long>(out_h) * kW) {
        r.w = std::max(out_w, 1);
        r.h = std::max(out_w * kH / kW, 1);
    } else {
        r.h = std::max(out_h, 1);
        r.w = std::max(out_h * kW / kH, 1);
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

void MouseScaler::scale(int dx, int dy, const Rect& screen, int& count_x, int& count_y) {
    count_x = take_counts(carry_x_, dx, kW, screen.w);
    count_y = take_counts(carry_y_, dy, kH, screen.h);
}

}  // namespace host
