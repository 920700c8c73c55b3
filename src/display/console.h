// The DOS console: the machine's text screen while graphics are on, the
// terminal otherwise. Texts are Shift-JIS with PC-98 escape sequences.
#pragma once

void console_write(const char* text);
// ESC[2J: the text screen is cleared.
void console_clear();
// Keeps and puts back the text screen, the function-key row state and the
// cursor position. Returns 1 when a copy was made.
int text_screen_save(int allow_fallback);
void text_screen_restore();
