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
        emitter->release();
        return nullptr;
    }
    emitter->autorelease();
    return emitter;
}

bool LumekoParticleAction::initWithTotalParticles(unsigned capacity) {
    if (!ParticleSystem::initWithTotalParticles(capacity)) return false;
    if (m_properties) applyRecord();
    return true;
}

void LumekoParticleAction::applyRecord() {
    const ActionProperties& r = *m_properties;
    ParticleSettings& s = settings();
    // A record that lasts no time would emit at an endless rate (its count divided by 0): it
    // emits its count in one frame instead.
    float duration = r.duration;
    if (!(duration > 0)) {
        std::ostringstream line;
        line << "particle action of " << r.duration << " s emits its " << r.emissionNumber
             << " particles in one frame";
        printDebugLogJNI("LumekoParticleAction", line.str().c_str());
        duration = kBurstSeconds;
    }
    s.duration = duration;
    s.emissionRate = std::max(0.0f, r.emissionNumber) / duration;
    s.mode = r.particleModeType == 1 ? ParticleSettings::Mode::Radius : ParticleSettings::Mode::Gravity;

    s.gravityMode.gravity = engine::Point(r.gravityX, r.gravityY);
    s.gravityMode.speed = r.speed;
    s.gravityMode.speedVar = r.speedVar;
    s.gravityMode.radialAccel = r.radialAccel;
    s.gravityMode.radialAccelVar = r.radialAccelVar;
    s.gravityMode.tangentialAccel = r.tangentialAccel;
    s.gravityMode.tangentialAccelVar = r.tangentialAccelVar;

    s.radiusMode.startRadius = r.startRadius;
    s.radiusMode.startRadiusVar = r.startRadiusVar;
    s.radiusMode.endRadius = r.endRadius;
    s.radiusMode.endRadiusVar = r.endRadiusVar;
    s.radiusMode.rotatePerSecond = r.rotatePerSecond;
    s.radiusMode.rotatePerSecondVar = r.rotatePerSecondVar;

    s.angle = r.angle;
    s.angleVar = r.angleVar;
    s.life = r.life;
    s.lifeVar = r.lifeVar;
    s.startSpin = r.startSpin;
    s.startSpinVar = r.startSpinVar;
    s.endSpin = r.endSpin;
    s.endSpinVar = r.endSpinVar;
    s.startSize = r.startSize;
    s.startSizeVar = r.startSizeVar;
    s.endSize = r.endSize;
    s.endSizeVar = r.endSizeVar;
    s.posVar = engine::Point(r.posVarX, r.posVarY);
    s.startColor = r.startColor;
    s.startColorVar = engine::Color4F(r.startColorRVar, r.startColorGVar, r.startColorBVar, r.startColorAVar);
    s.endColor = r.endColor;
    s.endColorVar = engine::Color4F(r.endColorRVar, r.endColorGVar, r.endColorBVar, r.endColorAVar);

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    setPosition(window.width / 2, window.height / 2);
    setBlendAdditive(r.particleBlend);
}
