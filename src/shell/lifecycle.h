// The program's start-up and shutdown: every machine service the game
// borrows is taken in start-up and given back, in reverse, in shutdown.
#pragma once

// From the key flush to the frame counter's reset before the main loop:
// screens, break handling, the mouse, the data files, the opening and the
// play screen.
void startup(const char* argv0, int mouse_sensitivity);
// Puts the machine back as start-up found it, writes the record file and
// leaves the two closing lines on the console.
void shutdown();
// Attempts and their results until the player quits.
void main_loop();
