#pragma once

#include "engine/base/Types.h"

namespace engine {

// What an emitter emits. Every value with a `…Var` partner is drawn per particle as value +
// variance × a random number in -1..1. Angles are degrees, sizes and distances points in the
// emitter's node space, times seconds, colours 0..1 per channel (clamped after the variance).
struct ParticleSettings {
    // Gravity mode: particles leave with a speed along their angle and are pulled by gravity and by
    // accelerations along (radial) and across (tangential) the line from the source.
    struct GravityMode {
        Point gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
    };
    // Radius mode: particles circle the source at a radius that goes from start to end over their
    // life, starting at their angle and turning by rotatePerSecond degrees a second.
    struct RadiusMode {
        float startRadius = 0, startRadiusVar = 0;
        float endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
    };
    enum class Mode { Gravity = 0, Radius = 1 };
    // Free: a particle stays where it was emitted when the emitter moves (the emitter's scale and
    // turn still apply to it). Grouped: particles move with the emitter.
    enum class PositionType { Free, Grouped };

    // Seconds the emitter emits; kDurationInfinity for ever.
    static constexpr float kDurationInfinity = -1;
    // As endSize: each particle keeps its start size.
    static constexpr float kStartSizeEqualToEndSize = -1;
    // As endRadius: each particle keeps its start radius.
    static constexpr float kStartRadiusEqualToEndRadius = -1;

    float duration = kDurationInfinity;
    // Particles a second.
    float emissionRate = 0;
    Mode mode = Mode::Gravity;
    PositionType positionType = PositionType::Free;
    // Where particles start, in node space, and how far from it on each axis.
    Point sourcePosition;
    Point posVar;
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float startSize = 0, startSizeVar = 0;
    float endSize = 0, endSizeVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0};
    Color4F endColor, endColorVar{0, 0, 0, 0};
    // Turn of a particle's picture, clockwise.
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    GravityMode gravityMode;
    RadiusMode radiusMode;
};

} // namespace engine
