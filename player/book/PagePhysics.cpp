/*
 * Wraps a Box2D world so that sprites can fall, collide, hang from pins and follow a finger.
 * Bodies are made from a plan in createBody(), joints tie them to one static ground body, and
 * step() advances the world and copies each body's place and angle to the node it carries. Sprite
 * and body point at each other, so creating, removing and destroying keep both sides in step.
 * Values are bounded before they enter the world, and the operations do nothing once
 * destroyWorld() has run.
 */
#include "player/book/PagePhysics.h"

#include "engine/platform/Assert.h"
#include "engine/scene/Node.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/SpriteBodyShape.h"
#include "player/objects/LumekoSprite.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

using namespace engine;

namespace {
constexpr const char* kTag = "PagePhysics";
// Degrees per radian as the copy to sprites uses it.
constexpr float kDegreesPerRadian = 57.29578f;

// Mass is area times density: a box of 2 m by 2 m weighs 40 kg. Spring stiffness and the finger's
// force both scale with that mass, so changing the density changes them too.
constexpr float kDensity = 10.0f;
constexpr float kFriction = 0.3f;
constexpr float kRestitution = 0.3f;
// A re-made body is at least 2 m across each way.
constexpr float kReMadeHalfExtent = 1.0f;
// The pin's motor holds still with this much torque: a brake on the swing.
constexpr float kPinBrakeTorque = 100.0f;
constexpr float kSpringHertz = 3.0f;
constexpr float kFingerHertz = 5.0f;
constexpr float kFingerFactor = 1000.0f;

// Collision filters by body kind. With the library's filtering (the same non-zero group collides
// when positive and never when negative, otherwise each mask must take the other's category),
// sprite bodies collide with each other and the boundary; damping and shot bodies collide with
// sprite bodies only; kept (re-made) bodies with the boundary and the damping and shot bodies.
struct FilterRow {
    // category says what a body is, mask which categories it accepts, and group overrides both
    // when two fixtures share the same non-zero value.
    uint16 category;
    uint16 mask;
    int16 group;
};
// Two sprite bodies share group 1 and collide although mask 2 lacks category 1. Against the
// boundary the groups differ (1 and 0), so the masks decide, and each accepts the other's
// category.
constexpr FilterRow kSpriteFilter = {1, 2, 1};
// Meets the boundary with mask 1 against category 2, which gives 0, so it passes through. Group -1
// keeps two such bodies apart from each other's collisions.
constexpr FilterRow kPassingFilter = {2, 1, -1};
// Group 0 leaves everything to the masks. A sprite body's mask 2 does not take category 1, so the
// two pass through each other, while two kept bodies accept one another and collide.
constexpr FilterRow kKeptFilter = {1, 0xFFFF, 0};
// The boundary: the sprites' bodies rest on it and the damping and shot bodies pass through.
constexpr FilterRow kBoundaryFilter = {2, 1, 0};

void applyFilter(b2Filter& filter, const FilterRow& row) {
    filter.categoryBits = row.category;
    filter.maskBits = row.mask;
    filter.groupIndex = row.group;
}

void log(const std::string& text) {
    printDebugLogJNI(kTag, text.c_str());
}

std::string objectName(const LumekoSprite* sprite) {
    return "object " + std::to_string(sprite->getTag());
}

// A joint was asked for on a sprite that has no body: only a developer sees the "Assert error"
// box; a release build, which a child plays, logs it.
void reportMissingBody(const char* function, int line, const LumekoSprite* sprite) {
    const std::string what = objectName(sprite) + " has no body; " + function + " makes no joint";
#ifdef NDEBUG
    (void)line;
    log(what);
#else
    assertFailed(__FILE__, function, line, what.c_str());
#endif
}

// Looks at the first fixture only, which is enough because createBody() gives a body exactly one.
// The ground body yields null: it has either no fixture yet or edges whose user data was left at
// 0.
LumekoSprite* spriteOfBody(b2Body* body) {
    b2Fixture* fixture = body->GetFixtureList();
    return fixture ? reinterpret_cast<LumekoSprite*>(fixture->GetUserData().pointer) : nullptr;
}

Node* nodeOfBody(b2Body* body) {
    return reinterpret_cast<Node*>(body->GetUserData().pointer);
}

// Pins and springs store a Node in the same field, so the result may be compared with a sprite but
// must not be dereferenced unless the joint is known to be a finger joint.
const LumekoSprite* spriteOfJoint(b2Joint* joint) {
    return reinterpret_cast<const LumekoSprite*>(joint->GetUserData().pointer);
}

// Damping past this stops a body at once anyway.
constexpr float kHeaviestDamping = 1000.0f;

// The NaN test comes first because std::clamp would hand NaN back unchanged. Thus -3 gives 0, 5000
// gives 1000 and NaN gives 0.
float checkedDamping(float value) {
    return std::isnan(value) ? 0 : std::clamp(value, 0.0f, kHeaviestDamping);
}

b2Vec2 checkedVelocity(float vx, float vy) {
    return b2Vec2(SpriteBodyShape::bounded(vx, PagePhysics::kFastestSpeed, 0),
                  SpriteBodyShape::bounded(vy, PagePhysics::kFastestSpeed, 0));
}

b2Vec2 metres(Point points) {
    return b2Vec2(SpriteBodyShape::bounded(points.x / PagePhysics::kPointsPerMetre,
                                           SpriteBodyShape::kFarthestCoordinate, 0),
                  SpriteBodyShape::bounded(points.y / PagePhysics::kPointsPerMetre,
                                           SpriteBodyShape::kFarthestCoordinate, 0));
}
} // namespace

// The library's own filtering, within the page's budget of contacts between bodies.
struct PagePhysics::ContactBudget : b2ContactFilter {
    const b2World* world = nullptr;
    bool logged = false;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (!b2ContactFilter::ShouldCollide(a, b)) return false;
        // The boundary always holds: nothing falls out of the page for the budget.
        if (a->GetBody()->GetType() == b2_staticBody || b->GetBody()->GetType() == b2_staticBody) return true;
        // With 8191 contacts one more pair is accepted, which makes 8192; the next pair of moving
        // bodies is refused. Contacts with the boundary are let through above this test, so the
        // count itself can rise past the limit.
        if (world->GetContactCount() < kMostContacts) return true;
        if (!logged) log("too many bodies touch at once; further ones pass through each other");
        logged = true;
        return false;
    }
};

PagePhysics::PagePhysics()
    : m_contactBudget(std::make_unique<ContactBudget>()),
      m_world(std::make_unique<b2World>(b2Vec2(0.0f, -20.0f))) {
    // The filter counts contacts through this pointer, so it is set before the filter is installed
    // and before a body exists that could collide.
    m_contactBudget->world = m_world.get();
    m_world->SetContactFilter(m_contactBudget.get());
    m_world->SetAllowSleeping(false);
    m_world->SetContinuousPhysics(false);
}

// Defined here because the unique_ptr members need the complete types. It does not touch the
// sprites: destroyWorld() is what makes them forget their bodies, so it has to run while they are
// still alive.
PagePhysics::~PagePhysics() = default;

void PagePhysics::destroyWorld() {
    if (!m_world) return;
    // Must come before the reset below: the sprites are reachable only through the fixtures' user
    // data, which goes with the world.
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        if (LumekoSprite* sprite = spriteOfBody(body)) {
            sprite->setBody(nullptr);
            sprite->setHasBody(false);
        }
    }
    // The world owned the ground body, so the pointer would dangle after the reset.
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

bool PagePhysics::addEdge(const b2EdgeShape& edge, float friction, float restitution) {
    b2Body* ground = groundBody();
    if (!ground) return false;
    if (!SpriteBodyShape::isFinite(edge.m_vertex1) || !SpriteBodyShape::isFinite(edge.m_vertex2)) {
        log("a boundary edge ends at no number; left out");
        return false;
    }
    // Written as a negated comparison so that a length that is no number is refused as well. An
    // edge from (1, 1) to (1.005, 1) is 0.005 m long and is left out.
    if (!((edge.m_vertex2 - edge.m_vertex1).Length() >= kShortestEdge)) {
        log("a boundary edge is shorter than 0.01 m (a repeated vertex); left out");
        return false;
    }
    b2FixtureDef fixture;
    fixture.shape = &edge;
    fixture.density = 0.0f;
    fixture.friction = std::isfinite(friction) ? std::max(friction, 0.0f) : 0.0f;
    fixture.restitution = std::isfinite(restitution) ? std::max(restitution, 0.0f) : 0.0f;
    applyFilter(fixture.filter, kBoundaryFilter);
    // Box2D clones the shape, so the caller's edge may be a temporary.
    ground->CreateFixture(&fixture);
    return true;
}

void PagePhysics::setGravity(Point g) {
    if (!m_world) return;
    if (std::isnan(g.x) || std::isnan(g.y)) {
        log("gravity is no number; kept as it was");
        return;
    }
    m_world->SetGravity(b2Vec2(SpriteBodyShape::bounded(g.x, kStrongestGravity, 0),
                               SpriteBodyShape::bounded(g.y, kStrongestGravity, 0)));
}

Point PagePhysics::getGravity() const {
    if (!m_world) return Point();
    b2Vec2 g = m_world->GetGravity();
    return Point(g.x, g.y);
}

void PagePhysics::step(float dt) {
    if (!m_world) return;
    // A time that is negative, infinite or no number becomes 0, which moves no body; the nodes are
    // still brought in line below.
    m_world->Step(std::isfinite(dt) && dt > 0 ? dt : 0.0f, kVelocityIterations, kPositionIterations);
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        Node* node = nodeOfBody(body);
        if (!node) continue;
        b2Vec2 p = body->GetPosition();
        // A body at (2, 3) m turned by a quarter turn counter-clockwise puts its node at (64, 96)
        // points with rotation -90. The node's own position is overwritten on each step, so moving
        // the node does not move the body.
        node->setPosition(Point(p.x * kPointsPerMetre, p.y * kPointsPerMetre));
        node->setRotation(-(body->GetAngle() * kDegreesPerRadian));
    }
}

// --- bodies ---------------------------------------------------------------------------------------

b2Body* PagePhysics::bodyOfSprite(const LumekoSprite* sprite) const {
    if (!m_world || !sprite || !sprite->node()) return nullptr;
    // The pointer kept in the sprite spares the search through all bodies below.
    if (b2Body* body = sprite->getBody()) return body;
    // A body that was not made through the page is still found by the node it carries.
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext())
        if (nodeOfBody(body) == sprite->node()) return body;
    return nullptr;
}

b2Body* PagePhysics::createBody(LumekoSprite* sprite, const BodyPlan& plan) {
    // The ground body does not count.
    if (m_world->GetBodyCount() - (m_groundBody ? 1 : 0) >= kMostBodies) {
        if (!m_bodyLimitLogged)
            log(objectName(sprite) + " and any further objects get no body: the page has " +
                std::to_string(kMostBodies) + " already");
        m_bodyLimitLogged = true;
        return nullptr;
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Without a usable place nothing has been created yet, so returning here leaves world and
    // sprite unchanged.
    if (!SpriteBodyShape::position(*sprite, def.position)) return nullptr;
    def.angle = plan.angle;
    def.angularVelocity = SpriteBodyShape::bounded(plan.angularVelocity, kFastestSpeed, 0);
    def.linearVelocity = plan.velocity;
    def.linearDamping = checkedDamping(plan.linearDamping);
    def.angularDamping = checkedDamping(plan.angularDamping);
    def.gravityScale = plan.gravityScale;
    // step() moves the node found here, while destroyWorld() needs the sprite, which the fixture
    // carries further down.
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite->node());

    b2PolygonShape box;
    box.SetAsBox(plan.halfExtents.x, plan.halfExtents.y);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = kDensity;
    fixture.friction = kFriction;
    fixture.restitution = kRestitution;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    switch (plan.kind) {
    case BodyKind::Sprite:
        applyFilter(fixture.filter, kSpriteFilter);
        break;
    case BodyKind::Damping:
    case BodyKind::Shot:
        applyFilter(fixture.filter, kPassingFilter);
        break;
    case BodyKind::Kept:
        applyFilter(fixture.filter, kKeptFilter);
        break;
    }
    b2Body* body = m_world->CreateBody(&def);
    body->CreateFixture(&fixture);
    sprite->setBody(body);
    sprite->setHasBody(true);
    return body;
}

b2Body* PagePhysics::newSpriteBody(LumekoSprite* sprite, BodyKind kind, float damping) {
    if (!m_world || !sprite || !sprite->node()) return nullptr;
    // A body the sprite has already is returned as it is: neither its kind nor its damping changes
    // to what was asked for.
    if (b2Body* body = bodyOfSprite(sprite)) return body;
    // The body turns about the picture's centre, so the picture is centred on it first (where a
    // scale that is no number leaves no place to keep, it keeps the one it has).
    Node* node = sprite->node();
    const Point before = node->getPosition();
    sprite->setHasBody(true);
    sprite->setNodeAnchorPoint(Point(0.5f, 0.5f), true);
    if (std::isnan(node->getPositionX()) || std::isnan(node->getPositionY())) node->setPosition(before);
    BodyPlan plan;
    plan.kind = kind;
    plan.halfExtents = SpriteBodyShape::halfExtents(*sprite, SpriteBodyShape::textureSize(*sprite),
                                                    SpriteBodyShape::kThinnestHalfExtent);
    plan.angle = SpriteBodyShape::angle(*sprite);
    plan.linearDamping = plan.angularDamping = damping;
    b2Body* body = createBody(sprite, plan);
    // Takes back the flag that was raised before the anchor moved. The anchor itself stays at the
    // centre.
    if (!body) sprite->setHasBody(false);
    return body;
}

b2Body* PagePhysics::addBodyToSprite(LumekoSprite* sprite) {
    return newSpriteBody(sprite, BodyKind::Sprite, 0);
}

b2Body* PagePhysics::addDampingBodyToSprite(LumekoSprite* sprite, float damping) {
    return newSpriteBody(sprite, BodyKind::Damping, damping);
}

b2Body* PagePhysics::reSettingPolygonShape(LumekoSprite* sprite, float vx, float vy, bool shoot) {
    b2Body* old = bodyOfSprite(sprite);
    if (!old) {
        if (m_world && sprite) log(objectName(sprite) + " has no body to re-make");
        return nullptr;
    }
    BodyPlan plan;
    plan.kind = shoot ? BodyKind::Shot : BodyKind::Kept;
    // SetAsBox() stores the corner (+x, +y) as vertex 2, so this vertex is the old box's
    // half-extents. It lives inside the old body's fixture and has to be read before that body is
    // destroyed.
    const auto* oldBox = static_cast<const b2PolygonShape*>(old->GetFixtureList()->GetShape());
    plan.halfExtents = SpriteBodyShape::halfExtents(*sprite, SpriteBodyShape::contentSize(*sprite),
                                                    kReMadeHalfExtent, oldBox->m_vertices[2]);
    plan.angle = old->GetAngle();
    plan.angularVelocity = old->GetAngularVelocity();
    plan.gravityScale = old->GetGravityScale();
    if (shoot) {
        plan.velocity = checkedVelocity(vx, vy);
    } else {
        plan.velocity = old->GetLinearVelocity();
        plan.linearDamping = old->GetLinearDamping();
        plan.angularDamping = old->GetAngularDamping();
    }
    // Comes after the last read from the old body and before the new one is made. On a page with
    // 1024 bodies this brings the count to 1023, so the replacement still fits under the limit.
    removeBodyFromSprite(sprite);
    b2Body* body = createBody(sprite, plan);
    if (!body) sprite->setHasBody(false);
    return body;
}

void PagePhysics::reSettingPolygonShape(LumekoSprite* sprite, Point anchor) {
    // Removing the old body destroyed its joints, so the pin has to be made anew on the new body.
    if (b2Body* body = reSettingPolygonShape(sprite, 0, 0, false)) pin(sprite, body, anchor);
}

void PagePhysics::removeBodyFromSprite(LumekoSprite* sprite) {
    b2Body* body = bodyOfSprite(sprite);
    if (!body) return;
    // The body's joints (pins, springs, finger pulls) go with it.
    m_world->DestroyBody(body);
    sprite->setBody(nullptr);
    sprite->setHasBody(false);
}

void PagePhysics::setAnglarVelocityWithSprite(LumekoSprite* sprite, float w) {
    if (b2Body* body = bodyOfSprite(sprite))
        body->SetAngularVelocity(SpriteBodyShape::bounded(w, kFastestSpeed, 0));
}

// --- joints ---------------------------------------------------------------------------------------

void PagePhysics::pin(LumekoSprite* sprite, b2Body* body, Point anchor) {
    b2Vec2 onBody;
    if (!SpriteBodyShape::localAnchor(*sprite, anchor, onBody)) {
        log(objectName(sprite) + ": the pin's anchor is no number; not pinned");
        return;
    }
    b2RevoluteJointDef def;
    def.bodyA = groundBody();
    def.bodyB = body;
    // The ground body stands at the origin: its local point is the world point.
    def.localAnchorA = body->GetWorldPoint(onBody);
    def.localAnchorB = onBody;
    // The boundary's edges hang on the same ground body as the pin; with false, a pinned sprite
    // would stop colliding with them.
    def.collideConnected = true;
    def.enableMotor = true;
    def.motorSpeed = 0;
    def.maxMotorTorque = kPinBrakeTorque;
    def.enableLimit = false;
    // The node, not the sprite: removeMouseJointToSprite() compares with the sprite and so leaves
    // pins in place.
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite->node());
    m_world->CreateJoint(&def);
}

void PagePhysics::addJointToWorld(LumekoSprite* sprite, Point anchor) {
    if (!m_world || !sprite) return;
    b2Body* body = addBodyToSprite(sprite);
    if (!body) {
        reportMissingBody("addJointToWorld", __LINE__, sprite);
        return;
    }
    pin(sprite, body, anchor);
}

void PagePhysics::addDistanceJointToSprite(LumekoSprite* sprite, float damping, float w) {
    if (!m_world || !sprite) return;
    b2Body* body = addDampingBodyToSprite(sprite, damping);
    if (!body) {
        reportMissingBody("addDistanceJointToSprite", __LINE__, sprite);
        return;
    }
    static const Point kCorners[] = {Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1)};
    for (const Point& corner : kCorners) {
        b2Vec2 onBody;
        // Only this corner goes without its spring; the remaining ones are still tied.
        if (!SpriteBodyShape::localAnchor(*sprite, corner, onBody)) continue;
        b2DistanceJointDef def;
        def.bodyA = groundBody();
        def.bodyB = body;
        // The corner's place at this moment becomes the spring's fixed end, so the sprite is drawn
        // back to the pose it has during this call.
        def.localAnchorA = body->GetWorldPoint(onBody);
        def.localAnchorB = onBody;
        // A spring of rest length 0 from the corner's place: stretched any way, it pulls back.
        def.length = 0;
        def.minLength = 0;
        def.maxLength = FLT_MAX;
        // Stiffness is mass times (2 pi x 3 Hz) squared, about 355 N/m for each kilogram, so heavy
        // and light sprites swing alike. The damping ratio of 0 means the springs take no energy
        // out; only the body's own damping brings it to rest.
        b2LinearStiffness(def.stiffness, def.damping, kSpringHertz, 0, def.bodyA, def.bodyB);
        // A damping body passes the boundary anyway. A body that existed before and did collide
        // with the boundary stops doing so while it is tied to the ground like this.
        def.collideConnected = false;
        def.userData.pointer = reinterpret_cast<uintptr_t>(sprite->node());
        m_world->CreateJoint(&def);
    }
    body->SetAngularVelocity(SpriteBodyShape::bounded(w, kFastestSpeed, 0));
}

b2MouseJoint* PagePhysics::mouseJointOfSprite(const LumekoSprite* sprite) const {
    if (!m_world || !sprite) return nullptr;
    for (b2Joint* joint = m_world->GetJointList(); joint; joint = joint->GetNext())
        if (joint->GetType() == e_mouseJoint && spriteOfJoint(joint) == sprite)
            return static_cast<b2MouseJoint*>(joint);
    return nullptr;
}

void PagePhysics::addMouseJointToSprite(LumekoSprite* sprite, Point finger, float factor, Point pageGravity) {
    if (!m_world || !sprite) return;
    b2Body* body = bodyOfSprite(sprite);
    if (!body) {
        reportMissingBody("addMouseJointToSprite", __LINE__, sprite);
        return;
    }
    // Keeps one finger joint to a sprite. The joint holds the body at the spot that was under the
    // finger when it was made, so moving the target drags it by that same spot.
    if (b2MouseJoint* joint = mouseJointOfSprite(sprite)) {
        joint->SetTarget(metres(finger));
        return;
    }
    const float f = factor > 0 ? factor : kFingerFactor;
    // The larger gravity component counts, whatever its sign: gravity (0, -20), 40 kg and a factor
    // of 0, replaced by 1000, give 800000 N. The gravity is the caller's argument, not the world's
    // current one.
    float force = std::max(std::fabs(pageGravity.x), std::fabs(pageGravity.y)) * body->GetMass() * f;
    // Zero times infinity is no number; the joint is then made without any pull. An infinite force
    // is cut to FLT_MAX below.
    if (std::isnan(force)) force = 0;
    b2MouseJointDef def;
    def.bodyA = groundBody();
    def.bodyB = body;
    def.target = metres(finger);
    def.maxForce = std::min(force, FLT_MAX);
    b2LinearStiffness(def.stiffness, def.damping, kFingerHertz, 0, def.bodyA, def.bodyB);
    // Keeps a sprite under the finger colliding with the boundary, which belongs to the joint's
    // other body.
    def.collideConnected = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    m_world->CreateJoint(&def);
}

void PagePhysics::updateMouseJointOfSprite(const LumekoSprite* sprite, Point finger) {
    if (!m_world || !sprite) return;
    for (b2Joint* joint = m_world->GetJointList(); joint; joint = joint->GetNext())
        if (joint->GetType() == e_mouseJoint && spriteOfJoint(joint) == sprite)
            static_cast<b2MouseJoint*>(joint)->SetTarget(metres(finger));
}

void PagePhysics::removeMouseJointToSprite(const LumekoSprite* sprite) {
    if (!m_world || !sprite) return;
    // Take the next joint before destroying the current one.
    for (b2Joint* joint = m_world->GetJointList(); joint;) {
        b2Joint* next = joint->GetNext();
        // No check of the joint's type is needed: finger joints carry the sprite, pins and springs
        // its node, so those two stay.
        if (spriteOfJoint(joint) == sprite) {
            joint->GetUserData().pointer = 0;
            m_world->DestroyJoint(joint);
        }
        joint = next;
    }
}

void PagePhysics::removeAllMouseJoints() {
    if (!m_world) return;
    for (b2Joint* joint = m_world->GetJointList(); joint;) {
        b2Joint* next = joint->GetNext();
        // Selects by type because no sprite is given; pins and springs remain, and so do the
        // bodies.
        if (joint->GetType() == e_mouseJoint) m_world->DestroyJoint(joint);
        joint = next;
    }
}
