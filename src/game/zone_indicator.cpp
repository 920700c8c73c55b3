#include "display/graphics.h"
#include "game/indicators.h"
#include "game/layout.h"
#include "game/play_state.h"
#include "game/screen.h"

namespace {
constexpr int kPlayerZoneColour = 5;

// What the boxes show since the last repaint: the zone lit, and the page's
// drawing count just after it.
struct Painted {
    int zone = 0;
    std::uint64_t draw_count = 0;
} painted;

}  // namespace

int zone_of(int x) {
    for (int i = 0; i < 3; ++i)
        if (x < layout::kZones[i].upper) return i + 1;
    return 4;
}

int zone_indicator() {
    const int current = zone_of(play.input_snapshot.x);
    // The same zone with nothing drawn since: a repaint would change no
    // pixel. The snapshot is taken at every timer tick of an idle, so this
    // is most calls.
    if (current == painted.zone && graphics_draw_count() == painted.draw_count) return current;
    for (int i = 0; i < 4; ++i)
        box_paint(layout::kZones[i].x1, layout::kStrip.y1, layout::kZones[i].x2, layout::kStrip.y2,
                  i + 1 == current ? kPlayerZoneColour : kStripColour);
    painted = {current, graphics_draw_count()};
    return current;
}
