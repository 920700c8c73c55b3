// The music operations: install the player with its song store, load the
// music file, select, start, stop and await songs, remove the player.
#pragma once

#include <cstdint>

// What the operations answer, one numbering for all of them (returned as int).
enum class MusicResult {
    kDone = 0,
    kCannotOpen = 1,    // music_load: the music file cannot be opened
    kNoFirstNote = 2,   // music_load: voice 0 of the first song has no note or rest
    kNoRoom = 3,        // music_init: no memory for the voice buffers;
                        // music_load: a song does not fit into them
    kTooManySongs = 4,  // music_load: the file holds more than 16 songs
    kNoSuchSong = 5,    // music_select, music_start: outside 1..song count, or none selected
    kNotPlaying = 6,    // music_stop, music_wait_end
};

int music_init(std::int16_t size);
int music_load(const char* name, std::int16_t tempo, std::int16_t echo);
int music_select(std::int16_t song);
int music_start();
void music_repeat_off();
int music_wait_end();
int music_stop();
void music_term();
