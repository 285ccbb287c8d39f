#pragma once

#include "engine/base/Types.h"

#include <memory>

class b2Body;
class b2EdgeShape;
class b2World;

// The rigid-body world of a page: created with the page when it simulates physics, stepped by the
// page scene's frame step, deleted (with every body and joint) when the page starts leaving.
// One metre is 32 points; a body's user data is the engine node it moves.
class PagePhysics {
  public:
    static constexpr float kPointsPerMetre = 32.0f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 1;

    // A world with gravity (0, -20) m/s^2, sleeping not allowed, continuous collision off.
    PagePhysics();
    ~PagePhysics();
    PagePhysics(const PagePhysics&) = delete;
    PagePhysics& operator=(const PagePhysics&) = delete;

    // Null once the world was deleted.
    b2World* world() const { return m_world.get(); }
    // Deletes the world with its bodies and joints.
    void destroyWorld();

    // The static body at (0, 0) that carries the boundary and fixes every joint; created on first
    // request. Null without a world.
    b2Body* groundBody();
    void addEdge(const b2EdgeShape& edge, float friction, float restitution);
    void setGravity(engine::Point metresPerSecond2);
    engine::Point getGravity() const;

    // Steps the world by dt and moves every node that a body carries to the body: position x 32,
    // rotation -(angle in degrees).
    void step(float dt);

    void removeAllMouseJoints();

  private:
    std::unique_ptr<b2World> m_world;
    b2Body* m_groundBody = nullptr;
};
