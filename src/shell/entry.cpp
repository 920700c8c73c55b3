#include "shell/entry.h"

#include "display/kit.h"
#include "game/attempt.h"
#include "game/play_state.h"
#include "game/results.h"
#include "music/player.h"
#include "records/record_table.h"
#include "shell/command_line.h"
#include "shell/lifecycle.h"
#include "shell/usage.h"

void main_loop() {
    int quit = 0;
    for (;;) {
        // ESC is looked for once per pass; any other key waiting is dropped.
        if (escape_read() || quit != 0) break;
        quit = attempt();
        if (quit == 0) quit = results();
    }
}

namespace {

// Every layer's state as a freshly loaded program finds it, so that the
// program runs the same when it is run again in one process.
void program_state_reset() {
    kit_reset();
    music::player_reset();
    records_reset();
    play_state_reset();
}

}  // namespace

int quindel_main(int argc, char** argv) {
    program_state_reset();
    const CommandLine line = command_line_read(argc, argv);
    if (line.usage) {
        usage_show();
        return 0;
    }
    startup(argc > 0 ? argv[0] : nullptr, line.mouse_sensitivity);
    main_loop();
    shutdown();
    return 0;
}
