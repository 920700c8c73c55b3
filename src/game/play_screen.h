#pragma once

// Draws the title, the playfield with the figure, the counters' labels, the
// split and lap rows of the attempt and the record block; colour 13 becomes
// black for the rest of the run.
void play_screen();
