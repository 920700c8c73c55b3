// The game's command line: only the first argument counts.
#pragma once

// Mouse sensitivity 1..4 (default 2); the mouse ratio is 4 times it.
extern int mouse_sensitivity;

// Reads the first argument. True when it asks for the usage screen ("/?"
// or "-?"); otherwise sets the sensitivity from "1", "3" or "4" exactly,
// anything else leaving 2.
bool command_line_read(int argc, char** argv);
