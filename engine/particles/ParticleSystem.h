#pragma once

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSettings.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

#include <cstdint>
#include <vector>

namespace engine {

// One live particle. `pos` is measured in the emitter's node space from the particle's origin:
// the emitter's origin for grouped particles, the point of the parent the emitter stood at when
// the particle left (`startPos`) for free ones.
struct Particle {
    Point pos;
    Point startPos;
    Color4F color;
    Color4F deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // Gravity mode.
    Point dir;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode (radians).
    float angle = 0, degreesPerSecond = 0;
    float radius = 0, deltaRadius = 0;
};

// A quad particle system: up to a fixed number of textured, tinted, turning squares, emitted at a
// rate for a duration, moved in gravity or radius mode (ParticleSettings), and drawn as one run of
// quads (one draw call per emitter). With auto-remove it takes itself off its parent once it has
// stopped emitting and its last particle has died. Emission runs on the node's update, so nothing
// moves before the node is on a running scene.
class ParticleSystem : public Node {
  public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Autoreleased; null when `capacity` is 0.
    static ParticleSystem* createWithTotalParticles(unsigned capacity);

    // Makes room for `capacity` particles, active, with the default texture and no emission yet.
    // false for a capacity of 0 or one too large to hold.
    virtual bool initWithTotalParticles(unsigned capacity);

    ParticleSettings& settings() { return m_settings; }
    const ParticleSettings& settings() const { return m_settings; }

    // Null keeps nothing to draw with: the system then draws nothing.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    // Additive blending adds the particles' light to what lies below (sparks, glows); otherwise
    // they are drawn over it. Follows the texture's alpha kind.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const { return m_blendAdditive; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void setAutoRemoveOnFinish(bool remove) { m_autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    // Stops emitting; live particles play out their lives.
    void stopSystem();
    // Kills every particle and emits again from the start of the duration.
    void resetSystem();
    bool isActive() const { return m_active; }
    bool isFull() const { return m_particles.size() >= m_capacity; }
    unsigned getParticleCount() const { return unsigned(m_particles.size()); }
    unsigned getTotalParticles() const { return m_capacity; }
    float getElapsed() const { return m_elapsed; }
    const std::vector<Particle>& getParticles() const { return m_particles; }

    // Every system draws its own sequence of random numbers; a seed makes it repeatable.
    void setRandomSeed(uint32_t seed);

    // The soft white dot every new system draws with, made by the engine (cached).
    static Texture2D* defaultTexture();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

  private:
    void emit(float dt);
    void addParticle();
    void initParticle(Particle& particle);
    void advance(Particle& particle, float dt) const;
    void fillQuad(const Particle& particle, const AffineTransform& nodeToWorld,
                  const AffineTransform& parentToWorld, V2F_C4B_T2F quad[4]) const;
    void updateBlendFunc();
    float randomMinus1To1();

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    unsigned m_capacity = 0;
    // Particles owed to the emission rate, carried from frame to frame.
    float m_emitCounter = 0;
    float m_elapsed = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    RefPtr<Texture2D> m_texture;
    bool m_blendAdditive = false;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
    uint32_t m_random = 1;
    // The frame's quads, kept between frames so drawing allocates nothing.
    std::vector<V2F_C4B_T2F> m_quads;
};

} // namespace engine
