/*
 * Draws the whole screen an attempt is played on: palette, playfield, figure, counters, fixed
 * labels, then times. The attempt's splits and laps come from the play state, the green times from
 * the record table. The labels sit in one table and the times are written partly over them, so the
 * drawing order matters.
 */
#include "game/play_screen.h"

#include "display/glyph.h"
#include "display/graphics.h"
#include "game/indicators.h"
#include "game/layout.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "records/record_table.h"

namespace {

using namespace layout;

struct Label {
    int column, row;
    const char* text;
    std::uint16_t attribute;
};

constexpr Label kLabels[] = {
    {kTitle.column, kTitle.row, "TOLVAR SPORTS VOL.3 <Quindel> VER.1.00", kWhite},
    {kMessage.column, kMessage.row, "READY!    ", kWhite},
    {kCounterLabelColumn, kGainRow, "GAIN=", kCyan},
    {kCounterLabelColumn, kLostRow, "LOST=", kCyan},
    {kHeadingColumns[0], kHeadingRow, "<5>", kCyan},
    {kHeadingColumns[1], kHeadingRow, "<10>", kCyan},
    {kHeadingColumns[2], kHeadingRow, "<15>", kCyan},
    {kHeadingColumns[3], kHeadingRow, "<20>", kCyan},
    {kLabelColumn, kSplitRow, "NOW       ", kCyan},
    {kLabelColumn, kLapRow, "LAPTIME   ", kCyan},
    {kLabelColumn, kRecordRow, "RECORD    ", kGreen},
    {kLabelColumn, kRecordLapRow, "LAPTIME   ", kGreen},
    {kLabelColumn, kFirstBestLapRow, "BESTLAP   ", kGreen},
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

    // Two digits of LOST until the first attempt shows all five.
    glyph_put_number(kCounterColumn, kGainRow, 0, 2, kCyan);
    glyph_put_number(kCounterColumn, kLostRow, 0, 2, kCyan);
    // Labels go before the times: ten characters from column 2, two columns each, cover columns 2
    // to 21. Drawn later, the trailing spaces of "NOW" would blank the seconds of the split at
    // column 18.
    for (const Label& label : kLabels) glyph_put_string(label.column, label.row, label.text, label.attribute);

    const std::uint16_t* const table = records.record_table;
    for (int i = 0; i < 4; ++i) {
        tick_time_put(split_column(i), kSplitRow, play.attempt_result[kSplit + i], kCyan);
        tick_time_put(split_column(i), kRecordRow, table[kRecordSplit + i], kGreen);
    }
    // Lap 1 is left out: it equals the first split, and its best time goes into split column 0
    // after the loop.
    for (int i = 1; i < 4; ++i) {
        tick_time_put(lap_column(i), kLapRow, play.attempt_result[kLap + i], kCyan);
        tick_time_put(lap_column(i), kRecordLapRow, table[kRecordLap + i], kGreen);
        tick_time_put(lap_column(i), kBestLapRow, table[kBestLap + i], kGreen);
    }
    tick_time_put(split_column(0), kFirstBestLapRow, table[kBestLap], kGreen);
    lap_display();
}
