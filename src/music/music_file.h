// The music file: how its text becomes three voice texts per song in the song
// store, and how a voice text is read one note or rest at a time. Plain
// functions on the store and voices they are given; the player owns them.
#pragma once

#include <cstdint>
#include <memory>

#include "music/music.h"

namespace music {

constexpr int kVoices = 3;
constexpr int kMaxSongs = 16;
constexpr int kDefaultStoreSize = 4096;

// Note codes: the letter's character code, +8 for a sharp, +16 for a flat.
constexpr std::uint8_t kRest = 'H';
constexpr std::uint8_t kSharp = 8;
constexpr std::uint8_t kFlat = 16;

struct SongStore {
    std::unique_ptr<std::uint8_t[]> buffer[kVoices];
    int size = 0;  // bytes in each voice buffer
    std::uint16_t used = 0;
    std::uint16_t song_count = 0;
    std::uint16_t song_offset[kMaxSongs] = {};  // songs 1..16
    std::uint16_t song_tempo[kMaxSongs] = {};
};

struct Voice {
    const std::uint8_t* read = nullptr;  // next character to interpret
    const std::uint8_t* base = nullptr;  // start of the voice's buffer
    std::uint8_t note = kRest;
    std::int16_t octave = 4;
    std::int16_t length = 4;
    std::int16_t default_length = 4;
    std::int16_t remaining = 8;  // sequencer cycles left; runs on below zero
    std::uint16_t legato = 0;
};

// Takes the three voice buffers of `size` bytes, zero-filled. Buffers already
// held at that size are kept (and cleared). False if memory cannot be had.
bool song_store_take(SongStore& store, int size);
// Empties the store (the buffers stay).
void song_store_clear(SongStore& store);

// Offset of song n's voice texts; song 0 (none selected) starts at 0.
std::uint16_t song_offset(const SongStore& store, int song);

// Sequencer cycles of a note or rest of length number 1..32, with or without
// its dot.
std::int16_t step_count(int length, bool dotted);

// Puts the voice at `offset` in its buffer (a song's start) with its default
// settings.
void voice_reset(Voice& voice, std::uint16_t offset);

// What one read of a voice text met.
struct Event {
    bool found = false;       // a note or rest; false at the end of the text
    std::uint16_t tempo = 0;  // the last tempo command passed (30..240); 0: none
};
// Reads on to the next note or rest. A tempo command is only reported: the
// tempo belongs to whoever plays the voice.
Event event_read(Voice& voice);

// Where quoted texts go while loading with echo on; nullptr: nowhere.
using EchoWriter = void (*)(const char* text);

// What loading a music file gave, besides the songs now in the store.
struct FileLoad {
    MusicResult result = MusicResult::kDone;  // kDone to kTooManySongs
    // The tempo loading leaves current, last set by a tempo command of the
    // checked song or by the file's starting tempo; 0: none set.
    std::uint16_t tempo = 0;
    // Whether a song was counted and checked; the voices then stand at the
    // checked song with their first events read.
    bool checked = false;
    Voice voice[kVoices];
};

// Reads the music file `name` and appends its songs to the store. Every song
// counted is checked by reading the first events of song `check_song` (0:
// the store's first). `tempo` (30..240, else none) is the songs' starting
// tempo.
FileLoad music_file_load(SongStore& store, const char* name, std::int16_t tempo, EchoWriter echo, int check_song);

}  // namespace music
