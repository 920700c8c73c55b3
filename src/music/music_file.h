// The song store, the voice records and the event reader: how the music
// file's text becomes three voice texts per song, and how a voice text is read
// one note or rest at a time while a song plays.
#pragma once

#include <cstdint>
#include <memory>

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

extern SongStore song_store;

// Takes the three voice buffers of `size` bytes, zero-filled. Buffers already
// held at that size are kept (and cleared). False if memory cannot be had.
bool song_store_take(int size);
// Empties the store (the buffers stay).
void song_store_clear();
void song_store_release();

// Offset of song n's voice texts; song 0 (none selected) starts at 0.
std::uint16_t song_offset(int song);

// Sequencer cycles of a note or rest of length number 1..32, with or without
// its dot.
std::int16_t step_count(int length, bool dotted);

// Puts the voice at the start of the selected song with its default settings.
void voice_reset(Voice& voice);
// Reads on to the next note or rest; false at the end of the voice text.
bool event_read(Voice& voice);

// Where quoted texts go while loading with echo on (the console by default).
using EchoWriter = void (*)(const char* text);
void echo_writer_set(EchoWriter writer);

}  // namespace music
