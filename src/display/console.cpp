/*
 * Routes console text by the graphics state and holds one copy of the text screen, which a restore
 * puts back and uses up.
 */
#include "display/console.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "display/console_state.h"
#include "display/kit_parts.h"
#include "machine/video.h"

namespace {

using display::TextScreenCopy;
std::unique_ptr<TextScreenCopy>& saved() { return display::kit_parts.copies.screen; }

}  // namespace

void console_write(const char* text) {
    if (!text) return;
    const std::string_view bytes(text);
    if (machine::video().graphics_on) {
        console::screen_write(bytes);
        console::terminal_write(bytes, false);
    } else {
        console::terminal_write(bytes, true);
    }
}

void console_clear() { console_write("\x1b[2J"); }

int text_screen_save(int /*allow_fallback*/) {
    // Conventional memory always has room here, so the fallback is moot.
    auto copy = std::unique_ptr<TextScreenCopy>(new (std::nothrow) TextScreenCopy);
    // A failed allocation leaves an earlier copy in place; a successful save replaces it.
    if (!copy) return 0;
    copy->text = machine::text_screen();
    copy->console = console::state();
    saved() = std::move(copy);
    return 1;
}

void text_screen_restore() {
    if (!saved()) return;
    machine::text_screen() = saved()->text;
    // Only the cursor and the key-row flag return to their saved values; the current attribute,
    // cursor visibility and ESC[s position stay as they are now.
    console::State& now = console::state();
    now.column = saved()->console.column;
    now.row = saved()->console.row;
    now.key_row_shown = saved()->console.key_row_shown;
    saved().reset();
}
