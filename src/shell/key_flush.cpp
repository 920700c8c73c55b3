/*
 * Passes the shell's key flush on to the keyboard buffer's own.
 */
#include "shell/key_flush.h"

#include "display/keyboard.h"

void key_flush() { key_buffer_flush(); }
