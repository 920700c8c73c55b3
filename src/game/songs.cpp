/*
 * Selects a song by number, then starts the selected one.
 */
#include "game/songs.h"

#include "music/music.h"

void song_start(int song) {
    music_select(static_cast<std::int16_t>(song));
    music_start();
}
