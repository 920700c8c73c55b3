/*
 * Turns the first argument into settings by exact comparison: "3" gives 3, while "03" or "5"
 * leaves the default.
 */
#include "shell/command_line.h"

#include <cstring>

CommandLine command_line_read(int argc, char** argv) {
    // A missing or null argument becomes empty text, since strcmp needs a valid pointer.
    const char* first = argc > 1 && argv[1] ? argv[1] : "";
    CommandLine line;
    if (std::strcmp(first, "/?") == 0 || std::strcmp(first, "-?") == 0) {
        line.usage = true;
        return line;
    }
    // "2" is the default and needs no test.
    if (std::strcmp(first, "1") == 0) line.mouse_sensitivity = 1;
    if (std::strcmp(first, "3") == 0) line.mouse_sensitivity = 3;
    if (std::strcmp(first, "4") == 0) line.mouse_sensitivity = 4;
    return line;
}
