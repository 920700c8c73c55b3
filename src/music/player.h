// The music player's state, all of it: whether it is installed, the song
// store, the sequencer with its voices, and where quoted texts echo while
// loading. The music operations and the timer handler share it; one reset
// puts it back as it was at program start.
#pragma once

#include "display/console.h"
#include "music/music_file.h"
#include "music/sequencer.h"

namespace music {

struct Player {
    bool initialised = false;
    SongStore store;
    Sequencer sequencer;
    EchoWriter echo_writer = console_write;
};

extern Player player;

// Not installed, no store, nothing selected, quoted texts to the console.
void player_reset();

// Where quoted texts go while loading with echo on; nullptr: the console.
void echo_writer_set(EchoWriter writer);

}  // namespace music
