// Frame-tick counts as the game shows them and the record file writes them:
// 56 ticks make a second, shown as seconds and hundredths of a second.
#pragma once

constexpr unsigned kTicksPerSecond = 56;

constexpr unsigned tick_seconds(unsigned ticks) { return ticks / kTicksPerSecond; }
// 0..98: the hundredths that the ticks past the last whole second make.
constexpr unsigned tick_hundredths(unsigned ticks) { return ticks % kTicksPerSecond * 100 / kTicksPerSecond; }
