/*
 * Takes over keyboard, screen and mouse, loads the data files, then runs the opening and the play
 * screen.
 */
#include <cstring>

#include "display/console.h"
#include "display/graphics.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/system.h"
#include "game/layout.h"
#include "game/opening.h"
#include "game/play_screen.h"
#include "shell/base_name.h"
#include "shell/data_files.h"
#include "shell/game_palette.h"
#include "shell/lifecycle.h"

void startup(const char* argv0, int mouse_sensitivity) {
    key_flush();
    graphics_start();
    function_keys_capture();
    frame_wait();
    // The size is the destination's, so the table must not be larger than the 48 bytes of
    // kGamePalette.
    std::memcpy(kit.palette_table, kGamePalette, sizeof kit.palette_table);
    palette_show();
    // Must come before the clear below, or the player's text would be gone before it is saved.
    text_screen_save(1);
    // Cursor off, function-key row off, text screen cleared.
    console_write("\x1b[>5h\x1b[>1h\x1b[2J");
    if (line30_detect() >= kLine30Present) {
        line30_begin();
        line30_set_mode(0x9000);
    }
    ctrl_c_ignore();
    bios_flag_set();
    // Display page and access page 0: this machine has only page 0.
    graphics_clear();
    mouse_start(0, 4);
    mouse_set_position(layout::kMouseStart.x, layout::kMouseStart.y);
    // The default sensitivity 2 gives a ratio of 8 on both axes.
    mouse_set_ratio(4 * mouse_sensitivity, 4 * mouse_sensitivity);
    data_files_load(data_file_names(base_name_form(argv0)));
    opening();
    graphics_clear();
    play_screen();
    kit.frame_counter = 0;
}
