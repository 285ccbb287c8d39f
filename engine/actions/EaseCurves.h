#pragma once

namespace engine::ease {

// The easing curves (the usual Penner equations) over progress t in 0..1. Each returns exactly 0
// at t = 0 and exactly 1 at t = 1.

float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

// The default period of the elastic curves.
constexpr float kElasticPeriod = 0.3f;
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

// The overshoot of the back curves (about 10 %).
constexpr float kBackOvershoot = 1.70158f;
float backIn(float t);
float backOut(float t);
float backInOut(float t);

} // namespace engine::ease
