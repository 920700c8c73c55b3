#include "game/indicators.h"
#include "game/play_state.h"
#include "game/screen.h"

namespace {

struct ZoneBox {
    int upper;  // x below this is in the zone
    int x1, x2;  // byte columns of its box
};

constexpr ZoneBox kZones[4] = {
    {80, 2, 8},
    {208, 11, 24},
    {336, 27, 40},
    {32767, 43, 49},
};
constexpr int kBoxTop = 176;
constexpr int kBoxBottom = 191;
constexpr int kPlayerZoneColour = 5;

}  // namespace

int zone_of(int x) {
    for (int i = 0; i < 3; ++i)
        if (x < kZones[i].upper) return i + 1;
    return 4;
}

int zone_indicator() {
    const int current = zone_of(input_snapshot.x);
    for (int i = 0; i < 4; ++i)
        box_paint(kZones[i].x1, kBoxTop, kZones[i].x2, kBoxBottom,
                  i + 1 == current ? kPlayerZoneColour : kStripColour);
    return current;
}
