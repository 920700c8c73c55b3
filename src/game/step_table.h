// The step machine of the attempt: which button and zone make the next step
// from each of the eight step states, and what that step draws.
#pragma once

#include <cstdint>

struct StepRow {
    std::uint16_t buttons;  // 1 left only, 2 right only
    int zone;
    int erase_x1, erase_x2;  // byte columns of the cell the moving foot leaves
    int left_pattern, left_x;
    int right_pattern, right_x;
    bool counts;          // the figure arrives astride a line: a crossing
    int line_colours[3];  // left, centre, right marker after a crossing
    int next;
};

constexpr int kStepStates = 8;
extern const StepRow step_table[kStepStates];
