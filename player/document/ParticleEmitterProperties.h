#pragma once

#include "engine/base/Types.h"
#include "player/document/PropertyText.h"

// The emitter settings of a particle action (its emission angle is the action's `angle`). The
// colours and their variances are also those of a puzzle's bursts. Most actions give none of
// these and hold none: an action keeps them apart and only when it is given one.
struct ParticleEmitterProperties {
    float posVarX = 0;
    float posVarY = 0;
    float speed = 0;
    float speedVar = 0;
    float gravityX = 0;
    float gravityY = 0;
    float radialAccel = 0;
    float radialAccelVar = 0;
    float tangentialAccel = 0;
    float tangentialAccelVar = 0;
    float angleVar = 0;
    float life = 0;
    float lifeVar = 0;
    float startSpin = 0;
    float startSpinVar = 0;
    float endSpin = 0;
    float endSpinVar = 0;
    float emissionNumber = 0;
    engine::Color4F startColor;
    float startColorRVar = 0;
    float startColorGVar = 0;
    float startColorBVar = 0;
    float startColorAVar = 0;
    engine::Color4F endColor;
    float endColorRVar = 0;
    float endColorGVar = 0;
    float endColorBVar = 0;
    float endColorAVar = 0;
    float startSize = 0;
    float startSizeVar = 0;
    float endSize = 0;
    float endSizeVar = 0;
    float startRadius = 0;
    float startRadiusVar = 0;
    float endRadius = 0;
    float endRadiusVar = 0;
    float rotatePerSecond = 0;
    float rotatePerSecondVar = 0;
    PropertyText particleImagePath;
    bool particleBlend = false;
    bool emissionByAnchor = false;
    int particleModeType = 0;
};
