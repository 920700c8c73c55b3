#include "game/play_screen.h"

#include "display/glyph.h"
#include "display/graphics.h"
#include "game/indicators.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "records/record_table.h"

namespace {

struct Label {
    int column, row;
    const char* text;
    std::uint16_t attribute;
};

constexpr Label kLabels[] = {
    {2, 1, "TOLVAR SPORTS VOL.3 <Quindel> VER.1.00", kWhite},
    {2, 13, "READY!    ", kWhite},
    {52, 10, "GAIN=", kCyan},
    {52, 11, "LOST=", kCyan},
    {20, 14, "<5>", kCyan},
    {36, 14, "<10>", kCyan},
    {53, 14, "<15>", kCyan},
    {70, 14, "<20>", kCyan},
    {2, 15, "NOW       ", kCyan},
    {2, 16, "LAPTIME   ", kCyan},
    {2, 18, "RECORD    ", kGreen},
    {2, 19, "LAPTIME   ", kGreen},
    {2, 20, "BESTLAP   ", kGreen},
};

constexpr int kBlackedColour = 13;

}  // namespace

void play_screen() {
    frame_wait();
    kit.palette_table[kBlackedColour][0] = 0;
    kit.palette_table[kBlackedColour][1] = 0;
    kit.palette_table[kBlackedColour][2] = 0;
    palette_show();

    playfield_draw();
    figure_astride_centre();

    glyph_put_number(62, 10, 0, 2, kCyan);
    glyph_put_number(62, 11, 0, 2, kCyan);
    for (const Label& label : kLabels)
        glyph_put_string(label.column, label.row, label.text, label.attribute);

    for (int i = 0; i < 4; ++i) {
        tick_time_put(18 + 17 * i, 15, attempt_result[kSplit + i], kCyan);
        tick_time_put(18 + 17 * i, 18, records.record_table[kRecordSplit + i], kGreen);
    }
    for (int i = 1; i < 4; ++i) {
        tick_time_put(10 + 17 * i, 16, attempt_result[kLap + i], kCyan);
        tick_time_put(10 + 17 * i, 19, records.record_table[kRecordLap + i], kGreen);
        tick_time_put(10 + 17 * i, 21, records.record_table[kBestLap + i], kGreen);
    }
    tick_time_put(18, 20, records.record_table[kBestLap], kGreen);
    lap_display();
}
