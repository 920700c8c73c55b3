#pragma once

// Discards every keystroke waiting in the type-ahead buffer.
void key_flush();
