#pragma once

#include "engine/base/Types.h"

#include <box2d/b2_math.h>

#include <memory>

class LumekoSprite;
class b2Body;
class b2EdgeShape;
class b2MouseJoint;
class b2World;

// The rigid-body world of a page: created with the page when it simulates physics, stepped by the
// page scene's frame step, deleted (with every body and joint) when the page starts leaving.
// One metre is 32 points. A body's user data is the engine node it moves, and its fixture's user
// data the sprite (so that a deleted world can make its sprites forget their bodies); a finger
// joint's user data is the sprite, a pin's or spring's the sprite's node. Every operation does
// nothing once the world was deleted, and nothing a book can hold makes the physics library
// assert: sizes, places, speeds and forces are checked before they reach it (changes are logged).
// GL thread only.
class PagePhysics {
  public:
    static constexpr float kPointsPerMetre = 32.0f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 1;
    // Boundary edges shorter than this (repeated vertices) are left out.
    static constexpr float kShortestEdge = 0.01f;
    // Gravity beyond this (m/s^2, about 100 g) is held here: the solver would run out of numbers.
    static constexpr float kStrongestGravity = 1000.0f;
    // Speeds beyond this (m/s) are held here, for the same reason.
    static constexpr float kFastestSpeed = 10000.0f;
    // Pairs of shapes the world follows at most. Bodies piled on one spot would make every pair
    // touch and each step cost seconds; beyond this new pairs pass through each other (logged).
    static constexpr int kMostContacts = 8192;
    // Bodies a page simulates at most; more objects stay where they are (logged once). Even
    // spread out, a thousand bodies cost a frame's time on a phone.
    static constexpr int kMostBodies = 1024;

    // A world with gravity (0, -20) m/s^2, sleeping not allowed, continuous collision off.
    PagePhysics();
    ~PagePhysics();
    PagePhysics(const PagePhysics&) = delete;
    PagePhysics& operator=(const PagePhysics&) = delete;

    // Null once the world was deleted.
    b2World* world() const { return m_world.get(); }
    // Deletes the world with its bodies and joints; its sprites forget their bodies.
    void destroyWorld();

    // The static body at (0, 0) that carries the boundary and fixes every joint; created on first
    // request. Null without a world.
    b2Body* groundBody();
    // False (logged) for an edge with an end that is no number or shorter than the shortest edge.
    bool addEdge(const b2EdgeShape& edge, float friction, float restitution);
    // Gravity that is no number is refused (logged); strong gravity is held at the strongest.
    void setGravity(engine::Point metresPerSecond2);
    engine::Point getGravity() const;

    // Steps the world by dt and moves every node that a body carries to the body: position x 32,
    // rotation -(angle in degrees).
    void step(float dt);

    // --- bodies ---------------------------------------------------------------------------------
    // The sprite's body, or null.
    b2Body* bodyOfSprite(const LumekoSprite* sprite) const;
    // The sprite's body; a new body colliding with the boundary and the other sprites when it has
    // none. Null (logged) when the sprite has no node or stands at no number.
    b2Body* addBodyToSprite(LumekoSprite* sprite);
    // The same with a body that passes the boundary and slows down by `damping`.
    b2Body* addDampingBodyToSprite(LumekoSprite* sprite, float damping);
    // Re-makes the sprite's body for its picture's size now (each half-extent at least 1 m):
    // `shoot` sends it off at (vx, vy) m/s through the boundary; otherwise it keeps its motion and
    // collides with the boundary and the damping and shot bodies. Null without an old body.
    b2Body* reSettingPolygonShape(LumekoSprite* sprite, float vx, float vy, bool shoot);
    // Re-made, keeping its motion, and pinned at the anchor.
    void reSettingPolygonShape(LumekoSprite* sprite, engine::Point anchor);
    void removeBodyFromSprite(LumekoSprite* sprite);
    void setAnglarVelocityWithSprite(LumekoSprite* sprite, float radiansPerSecond);

    // --- joints ---------------------------------------------------------------------------------
    // Gives the sprite a body and pins it at the anchor (normalised, from the top) with a braked
    // revolute joint.
    void addJointToWorld(LumekoSprite* sprite, engine::Point anchor);
    // Gives the sprite a damping body tied at its four corners by soft springs of length 0 (3 Hz)
    // and sets its spin.
    void addDistanceJointToSprite(LumekoSprite* sprite, float damping, float radiansPerSecond);
    // The finger's pull (5 Hz) at `finger` (points), as strong as the page's gravity times the
    // body's mass times `factor` (1000 when not positive). A sprite is pulled by one finger joint:
    // when it has one, that joint moves to the finger instead.
    void addMouseJointToSprite(LumekoSprite* sprite, engine::Point finger, float factor,
                               engine::Point pageGravity);
    void updateMouseJointOfSprite(const LumekoSprite* sprite, engine::Point finger);
    // Destroys every joint whose user data is the sprite.
    void removeMouseJointToSprite(const LumekoSprite* sprite);
    void removeAllMouseJoints();
    b2MouseJoint* mouseJointOfSprite(const LumekoSprite* sprite) const;

  private:
    enum class BodyKind { Sprite, Damping, Shot, Kept };
    struct BodyPlan {
        BodyKind kind = BodyKind::Sprite;
        b2Vec2 halfExtents{0, 0};
        float angle = 0;
        float angularVelocity = 0;
        float gravityScale = 1;
        b2Vec2 velocity{0, 0};
        float linearDamping = 0;
        float angularDamping = 0;
    };
    b2Body* createBody(LumekoSprite* sprite, const BodyPlan& plan);
    b2Body* newSpriteBody(LumekoSprite* sprite, BodyKind kind, float damping);
    void pin(LumekoSprite* sprite, b2Body* body, engine::Point anchor);

    // The world's contact filter; outlives the world.
    struct ContactBudget;
    std::unique_ptr<ContactBudget> m_contactBudget;
    std::unique_ptr<b2World> m_world;
    b2Body* m_groundBody = nullptr;
    bool m_bodyLimitLogged = false;
};
