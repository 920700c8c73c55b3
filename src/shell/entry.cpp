#include "shell/entry.h"

#include "display/keyboard.h"
#include "game/attempt.h"
#include "game/results.h"
#include "shell/command_line.h"
#include "shell/lifecycle.h"
#include "shell/usage.h"

namespace {
constexpr int kKeyEsc = 27;
}

void main_loop() {
    int quit = 0;
    for (;;) {
        // ESC is looked for once per pass; any other key waiting is dropped.
        const int key = key_pressed() ? key_read() : 0;
        if (key == kKeyEsc || quit != 0) break;
        quit = attempt();
        if (quit == 0) quit = results();
    }
}

int quindel_main(int argc, char** argv) {
    if (command_line_read(argc, argv)) {
        usage_show();
        return 0;
    }
    startup(argc > 0 ? argv[0] : nullptr);
    main_loop();
    shutdown();
    return 0;
}
