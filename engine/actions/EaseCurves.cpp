/*
 * Stateless functions that map linear progress to eased progress. The in-out forms rescale t so
 * that each half of the time runs its own piece of the curve. Where the formula would miss an end
 * value, or could miss it by rounding, the end is returned directly.
 */
#include "engine/actions/EaseCurves.h"

#include <cmath>

namespace engine::ease {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;
} // namespace

float rateIn(float t, float rate) {
    return std::pow(t, rate);
}

float rateOut(float t, float rate) {
    // The inverse of rateIn(): with rate 2, t = 0.25 gives 0.5. The rate must not be zero.
    return std::pow(t, 1 / rate);
}

float rateInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

float exponentialIn(float t) {
    // The power alone would give 2^-10, about 0.001, at t = 0.
    return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}

float exponentialOut(float t) {
    return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

float exponentialInOut(float t) {
    if (t == 0 || t == 1) return t;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

float sineIn(float t) {
    return t == 1 ? 1 : 1 - std::cos(t * kPi / 2);
}

float sineOut(float t) {
    return t == 1 ? 1 : std::sin(t * kPi / 2);
}

float sineInOut(float t) {
    return t == 1 ? 1 : -0.5f * (std::cos(kPi * t) - 1);
}

float elasticIn(float t, float period) {
    if (t == 0 || t == 1) return t;
    // A quarter-period shift puts the sine at -1 when the shifted t is 0, so the curve lands on 1.
    // The period must not be zero.
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
}

float elasticOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    // Maps t to -1..1, so the halves meet at 0, where the result is 0.5.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1;
}

float bounceOut(float t) {
    // Four parabolas with the same factor, 2.75 squared, so the first reaches 1 at t = 1 / 2.75.
    // The later ones dip to 0.75, 0.9375 and 0.984375, each dip a quarter as deep as the one
    // before.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    if (t >= 1) return 1;
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    return t == 0 ? 0 : 1 - bounceOut(1 - t);
}

float bounceInOut(float t) {
    if (t == 0 || t == 1) return t;
    if (t < 0.5f) return (1 - bounceOut(1 - t * 2)) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

float backIn(float t) {
    if (t == 1) return 1;
    const float s = kBackOvershoot;
    // Negative until t reaches s / (s + 1), about 0.63, which is the pull back.
    return t * t * ((s + 1) * t - s);
}

float backOut(float t) {
    if (t == 1) return 1;
    const float s = kBackOvershoot;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

float backInOut(float t) {
    if (t == 0 || t == 1) return t;
    // The larger factor makes up for the halving below: t = 0.25 gives about -0.1.
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

} // namespace engine::ease
