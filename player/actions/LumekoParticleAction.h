#pragma once

#include "engine/particles/ParticleSystem.h"

class ActionProperties;

// The emitter of a particle action: the engine's quad particle system, set up from an action
// record (its emitter block, colours, sizes, mode, duration and particle count). It starts at the
// centre of the window with the engine's default texture; whoever bursts it places it, scales it
// and gives it its picture.
class LumekoParticleAction : public engine::ParticleSystem {
  public:
    // Particles one emitter holds at once.
    static constexpr unsigned kCapacity = 250;
    // The emission of a record that lasts no time at all: all of it in one frame.
    static constexpr float kBurstSeconds = 1.0f / 60;

    // Autoreleased; null without a record or when the engine's set-up fails (logged).
    static LumekoParticleAction* create(ActionProperties* record);

    // The engine's set-up for `capacity` particles, then the record's parameters.
    bool initWithTotalParticles(unsigned capacity) override;

    // The record it was made from; not owned (it belongs to its object's action list).
    ActionProperties* getProperties() const { return m_properties; }

  private:
    explicit LumekoParticleAction(ActionProperties* record) : m_properties(record) {}
    void applyRecord();

    ActionProperties* m_properties = nullptr;
};
