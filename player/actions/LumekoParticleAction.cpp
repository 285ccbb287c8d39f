/*
 * Turns an action record into a particle emitter. create makes the object and calls
 * initWithTotalParticles, which sets up the engine's system and then has applyRecord copy the
 * record into the engine's settings. The settings are a copy taken once, during that set-up.
 */
#include "player/actions/LumekoParticleAction.h"

#include "engine/scene/Director.h"
#include "jni/bridge/HostBridge.h"
#include "player/document/ActionProperties.h"

#include <algorithm>
#include <sstream>

using engine::ParticleSettings;

LumekoParticleAction* LumekoParticleAction::create(ActionProperties* record) {
    if (!record) return nullptr;
    auto* emitter = new LumekoParticleAction(record);
    if (!emitter->initWithTotalParticles(kCapacity)) {
        // The emitter is not autoreleased yet, so a failed one has to be released here or it would
        // leak.
        emitter->release();
        return nullptr;
    }
    emitter->autorelease();
    return emitter;
}

bool LumekoParticleAction::initWithTotalParticles(unsigned capacity) {
    // The engine's set-up runs first, so that the record's values are written last and stand.
    if (!ParticleSystem::initWithTotalParticles(capacity)) return false;
    if (m_properties) applyRecord();
    return true;
}

void LumekoParticleAction::applyRecord() {
    const ActionProperties& r = *m_properties;
    const ParticleEmitterProperties& e = r.particle();
    ParticleSettings& s = settings();
    // A record that lasts no time would emit at an endless rate (its count divided by 0): it
    // emits its count in one frame instead.
    float duration = r.duration;
    // Written as a negation so that a NaN duration takes this branch too, along with 0 and
    // negative ones.
    if (!(duration > 0)) {
        std::ostringstream line;
        line << "particle action of " << r.duration << " s emits its " << e.emissionNumber
             << " particles in one frame";
        printDebugLogJNI("LumekoParticleAction", line.str().c_str());
        duration = kBurstSeconds;
    }
    s.duration = duration;
    // A negative count becomes a rate of 0. 30 particles over 2 s give 15 a second; without a
    // duration they give 30 / (1/60) = 1800 a second for 1/60 s, which is 30 again.
    s.emissionRate = std::max(0.0f, e.emissionNumber) / duration;
    // Only 1 selects the radius mode; other values mean gravity. Both blocks below are filled in
    // either case.
    s.mode = e.particleModeType == 1 ? ParticleSettings::Mode::Radius : ParticleSettings::Mode::Gravity;

    s.gravityMode.gravity = engine::Point(e.gravityX, e.gravityY);
    s.gravityMode.speed = e.speed;
    s.gravityMode.speedVar = e.speedVar;
    s.gravityMode.radialAccel = e.radialAccel;
    s.gravityMode.radialAccelVar = e.radialAccelVar;
    s.gravityMode.tangentialAccel = e.tangentialAccel;
    s.gravityMode.tangentialAccelVar = e.tangentialAccelVar;

    s.radiusMode.startRadius = e.startRadius;
    s.radiusMode.startRadiusVar = e.startRadiusVar;
    s.radiusMode.endRadius = e.endRadius;
    s.radiusMode.endRadiusVar = e.endRadiusVar;
    s.radiusMode.rotatePerSecond = e.rotatePerSecond;
    s.radiusMode.rotatePerSecondVar = e.rotatePerSecondVar;

    // The angle comes from the action record itself, its variance from the emitter block.
    s.angle = r.angle;
    s.angleVar = e.angleVar;
    s.life = e.life;
    s.lifeVar = e.lifeVar;
    s.startSpin = e.startSpin;
    s.startSpinVar = e.startSpinVar;
    s.endSpin = e.endSpin;
    s.endSpinVar = e.endSpinVar;
    s.startSize = e.startSize;
    s.startSizeVar = e.startSizeVar;
    s.endSize = e.endSize;
    s.endSizeVar = e.endSizeVar;
    s.posVar = engine::Point(e.posVarX, e.posVarY);
    s.startColor = e.startColor;
    s.startColorVar = engine::Color4F(e.startColorRVar, e.startColorGVar, e.startColorBVar, e.startColorAVar);
    s.endColor = e.endColor;
    s.endColorVar = engine::Color4F(e.endColorRVar, e.endColorGVar, e.endColorBVar, e.endColorAVar);

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    setPosition(window.width / 2, window.height / 2);
    setBlendAdditive(e.particleBlend);
}
