#pragma once

// Writes the ten lines of the usage screen to the console.
void usage_show();
