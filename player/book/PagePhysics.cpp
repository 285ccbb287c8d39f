#include "player/book/PagePhysics.h"

#include "engine/scene/Node.h"

#include <box2d/box2d.h>

using namespace engine;

namespace {
// Degrees per radian as the copy to sprites uses it.
constexpr float kDegreesPerRadian = 57.29578f;
// Boundary edges: category 2, mask 1, so the sprites' bodies rest on them and the damping and shot
// bodies pass through.
constexpr uint16 kBoundaryCategory = 2;
constexpr uint16 kBoundaryMask = 1;
} // namespace

PagePhysics::PagePhysics() : m_world(std::make_unique<b2World>(b2Vec2(0.0f, -20.0f))) {
    m_world->SetAllowSleeping(false);
    m_world->SetContinuousPhysics(false);
}

PagePhysics::~PagePhysics() = default;

void PagePhysics::destroyWorld() {
    m_groundBody = nullptr;
    m_world.reset();
}

b2Body* PagePhysics::groundBody() {
    if (!m_world) return nullptr;
    if (!m_groundBody) {
        b2BodyDef def;
        def.position.Set(0.0f, 0.0f);
        m_groundBody = m_world->CreateBody(&def);
    }
    return m_groundBody;
}

void PagePhysics::addEdge(const b2EdgeShape& edge, float friction, float restitution) {
    b2Body* ground = groundBody();
    if (!ground) return;
    b2FixtureDef fixture;
    fixture.shape = &edge;
    fixture.density = 0.0f;
    fixture.friction = friction;
    fixture.restitution = restitution;
    fixture.filter.categoryBits = kBoundaryCategory;
    fixture.filter.maskBits = kBoundaryMask;
    fixture.filter.groupIndex = 0;
    ground->CreateFixture(&fixture);
}

void PagePhysics::setGravity(Point g) {
    if (m_world) m_world->SetGravity(b2Vec2(g.x, g.y));
}

Point PagePhysics::getGravity() const {
    if (!m_world) return Point();
    b2Vec2 g = m_world->GetGravity();
    return Point(g.x, g.y);
}

void PagePhysics::step(float dt) {
    if (!m_world) return;
    m_world->Step(dt, kVelocityIterations, kPositionIterations);
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        auto* node = reinterpret_cast<Node*>(body->GetUserData().pointer);
        if (!node) continue;
        b2Vec2 p = body->GetPosition();
        node->setPosition(Point(p.x * kPointsPerMetre, p.y * kPointsPerMetre));
        node->setRotation(-(body->GetAngle() * kDegreesPerRadian));
    }
}

void PagePhysics::removeAllMouseJoints() {
    if (!m_world) return;
    // Take the next joint before destroying the current one.
    for (b2Joint* joint = m_world->GetJointList(); joint;) {
        b2Joint* next = joint->GetNext();
        if (joint->GetType() == e_mouseJoint) m_world->DestroyJoint(joint);
        joint = next;
    }
}
