// The songs of the music file and the moments they play at.
#pragma once

constexpr int kSongOpening = 1;
constexpr int kSongCount = 2;    // one count of the countdown
constexpr int kSongStart = 3;    // the start signal
constexpr int kSongFailure = 4;  // false start, time up
constexpr int kSongNoUpdate = 5;
constexpr int kSongRecord = 6;
constexpr int kSongBestLap = 7;

// Selects song n and starts it from its beginning; it repeats until told
// otherwise. Without that song nothing sounds.
void song_start(int song);
