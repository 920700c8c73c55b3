#pragma once

// One timed run: "READY!", the starting click, the countdown, the run of up
// to 20 crossings in 3360 frame ticks. Returns 1 when ESC was read while
// waiting for the click (the program ends), else 0.
int attempt();
// The run itself, from the start signal on (after the countdown).
int attempt_run();
