// The game's command line: only the first argument counts.
#pragma once

struct CommandLine {
    bool usage = false;  // "/?" or "-?": the usage screen, not the game
    // Mouse sensitivity 1..4 (default 2); the mouse ratio is 4 times it.
    int mouse_sensitivity = 2;
};

// Reads the first argument: the usage screen for "/?" or "-?", otherwise
// the sensitivity from "1", "3" or "4" exactly, anything else leaving 2.
CommandLine command_line_read(int argc, char** argv);
