#pragma once

#include <cmath>

namespace engine::transition_easing {

// The rate curves the transitions move with (t in 0..1, exactly 0 and 1 at the ends).
inline float easeOut(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}

inline float easeInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

// Progress of a step that runs from `start` to `end` of the whole (0 before, 1 after).
inline float segment(float t, float start, float end) {
    if (t <= start) return 0;
    if (t >= end) return 1;
    return (t - start) / (end - start);
}

} // namespace engine::transition_easing
