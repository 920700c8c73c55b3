/*
 * Gives back what start-up took: music, mouse, font, text screen and graphics, then writes the
 * records and the closing lines.
 */
#include "display/console.h"
#include "display/glyph.h"
#include "display/graphics.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/system.h"
#include "music/music.h"
#include "records/record_file.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"

void shutdown() {
    console_clear();
    key_flush();
    music_stop();
    music_term();
    mouse_end();
    glyph_font_restore();
    bios_flag_clear();
    ctrl_c_restore();
    // Tested as in start-up, so the mode is ended only where it could have been begun.
    if (line30_detect() >= kLine30Present) line30_end();
    // Clear, cursor on, attributes reset, function-key row on.
    console_write("\x1b[2J\x1b[>5l\x1b[m\x1b[>1l");
    text_screen_restore();
    function_keys_release();
    graphics_end();
    record_file_keep_stored();
    record_file_write();
    // Written after the screen clear above, which would wipe them.
    console_write(message::kClosingTitle);
    console_write(message::kClosingCredits);
}
