#pragma once

// The player draws every random number from the POSIX 48-bit generator, so that the random
// easing, the puzzle and the normal-random helper share one sequence and one seed.

// Seeds the shared generator.
void lmkSeedRandom(long seed);
// Seeds the shared generator with the time of day in seconds as the engine's clock gives it: a new
// pattern every second of play, and the same on every scripted run of the virtual clock.
void lmkSeedRandomWithTime();
// A uniform non-negative 31-bit integer from the shared generator.
long lmkRandom();
// A uniform number in [0, 1): one draw divided by 2^31.
double lmkRandomUnit();

// Normally distributed number (polar method). Each pair of results costs one accepted pair of
// uniform draws: every second call reuses the pair of the call before it.
float lmkNormalRandom(float mean, float deviation);
