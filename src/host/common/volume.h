// --volume and the volume setting: 0 to 100, on a curve that sounds even
// (the gain is the square of the fraction: 50 is a quarter of the full
// level, -12 dB). 100 is the beeper at the machine's full swing.
#pragma once

#include <vector>

namespace host {

// What the sound card gets when the player chose no volume: comfortable
// beside other programs, where the full swing is loud.
constexpr int kDefaultVolume = 50;

inline float volume_gain(int volume) {
    const float f = static_cast<float>(volume) / 100.0f;
    return f * f;
}

inline void volume_apply(std::vector<float>& samples, float gain) {
    if (gain == 1.0f) return;
    for (float& s : samples) s *= gain;
}

}  // namespace host
