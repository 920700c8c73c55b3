// The music operations: install the player with its song store, load the
// music file, select, start, stop and await songs, remove the player.
// Result codes: 0 done, 1 cannot open, 2 format, 3 memory or buffer overflow,
// 4 too many songs, 5 no such song, 6 no song playing.
#pragma once

#include <cstdint>

int music_init(std::int16_t size);
int music_load(const char* name, std::int16_t tempo, std::int16_t echo);
int music_select(std::int16_t song);
int music_start();
void music_repeat_off();
int music_wait_end();
int music_stop();
void music_term();
