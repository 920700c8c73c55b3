#include "shell/command_line.h"

#include <cstring>

int mouse_sensitivity = 2;

bool command_line_read(int argc, char** argv) {
    const char* first = argc > 1 && argv[1] ? argv[1] : "";
    if (std::strcmp(first, "/?") == 0 || std::strcmp(first, "-?") == 0) return true;
    mouse_sensitivity = 2;
    // "2" is the default and needs no test.
    if (std::strcmp(first, "1") == 0) mouse_sensitivity = 1;
    if (std::strcmp(first, "3") == 0) mouse_sensitivity = 3;
    if (std::strcmp(first, "4") == 0) mouse_sensitivity = 4;
    return false;
}
