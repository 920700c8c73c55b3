#pragma once

// After an attempt of 20 crossings: updates the record table, shows the
// improved values in yellow with a message and a jingle, waits for a click
// and puts the record block back into green. Returns 1 when ESC was read
// during that wait (the program ends), else 0.
int results();
