/*
 * Draws uniform and normally distributed numbers from the C library's single process-wide 48-bit
 * generator. Each draw, including those inside the normal helper, advances that one sequence, so
 * results depend on the order of calls as well as the seed.
 */
#include "player/util/LumekoRandom.h"

#include "engine/platform/Clock.h"

#include <cmath>
#include <cstdlib>

void lmkSeedRandom(long seed) {
    srand48(seed);
}

void lmkSeedRandomWithTime() {
    srand48(static_cast<long>(engine::Clock::shared().getTimeOfDay().seconds));
}

long lmkRandom() {
    return lrand48();
}

double lmkRandomUnit() {
    return static_cast<double>(lrand48()) / 2147483648.0;
}

namespace {

// The polar method yields two numbers per accepted pair; the second is kept for the next call.
struct NormalRandomCache {
    // 0 when a new pair must be drawn, 1 while q still waits to be used.
    int flag = 0;
    float p = 0, q = 0, s = 0;
};

NormalRandomCache normalCache;

} // namespace

float lmkNormalRandom(float mean, float deviation) {
    float z;
    if (normalCache.flag == 0) {
        // Keeps only points inside the unit circle; the centre is refused too, since s = 0 would
        // break the logarithm and the division below.
        do {
            float u1 = static_cast<float>(lmkRandomUnit());
            float u2 = static_cast<float>(lmkRandomUnit());
            normalCache.p = 2 * u1 - 1;
            normalCache.q = 2 * u2 - 1;
            normalCache.s = normalCache.p * normalCache.p + normalCache.q * normalCache.q;
        } while (normalCache.s >= 1 || normalCache.s == 0);
        z = normalCache.p * std::sqrt(-2 * std::log(normalCache.s) / normalCache.s);
    } else {
        z = normalCache.q * std::sqrt(-2 * std::log(normalCache.s) / normalCache.s);
    }
    normalCache.flag = 1 - normalCache.flag;
    return deviation * z + mean;
}
