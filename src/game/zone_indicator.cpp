#include "game/indicators.h"
#include "game/layout.h"
#include "game/play_state.h"
#include "game/screen.h"

namespace {
constexpr int kPlayerZoneColour = 5;
}  // namespace

int zone_of(int x) {
    for (int i = 0; i < 3; ++i)
        if (x < layout::kZones[i].upper) return i + 1;
    return 4;
}

int zone_indicator() {
    const int current = zone_of(play.input_snapshot.x);
    for (int i = 0; i < 4; ++i)
        box_paint(layout::kZones[i].x1, layout::kStrip.y1, layout::kZones[i].x2, layout::kStrip.y2,
                  i + 1 == current ? kPlayerZoneColour : kStripColour);
    return current;
}
