#pragma once
// Mixer levels are decibels; -80 dB is the silent floor, as in the editor the content was
// made with, and +20 dB the ceiling.

#include <cmath>

namespace cf {

inline constexpr float silentDecibels = -80.f;
inline constexpr float maxDecibels = 20.f;

inline float decibelsToGain(float dB) {
    if (dB <= silentDecibels) return 0.f;
    return std::pow(10.f, dB / 20.f);
}

}  // namespace cf
