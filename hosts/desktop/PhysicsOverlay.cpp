/*
 * Walks the physics world's bodies and then its joints, and adds lines for them to the picture. A
 * shape's corners go from the body's own space through the body's transform to metres, and from
 * there through Mapping to world points. The painter draws lines in the order they were added, so
 * joints lie over bodies.
 */
#include "hosts/desktop/PhysicsOverlay.h"

#include "hosts/desktop/OverlayColours.h"
#include "hosts/desktop/OverlayPicture.h"
#include "player/book/PagePhysics.h"

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr float kCentreCross = 12;
constexpr float kPinRadius = 6;
// Wider than an object's outline, which lies over it: a body shows as a rim around its picture.
constexpr float kBodyWidth = 5;

// Holds only a reference to the transform, so it must not outlive the one given to draw(). Metres
// are scaled first: at 32 points to the metre, (2, 1.5) becomes (64, 48) before toWorld is
// applied.
struct Mapping {
    const AffineTransform& toWorld;
    Point operator()(const b2Vec2& metres) const {
        return toWorld.apply(
            Point(metres.x * PagePhysics::kPointsPerMetre, metres.y * PagePhysics::kPointsPerMetre));
    }
};

void drawShape(const b2Fixture& fixture, const Mapping& map, Color4B colour, OverlayPicture& out) {
    constexpr float w = kBodyWidth;
    const b2Transform& at = fixture.GetBody()->GetTransform();
    const b2Shape* shape = fixture.GetShape();
    switch (shape->GetType()) {
    case b2Shape::e_polygon: {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        std::vector<Point> points;
        for (int i = 0; i < polygon->m_count; ++i)
            points.push_back(map(b2Mul(at, polygon->m_vertices[i])));
        out.outline(points, colour, w);
        break;
    }
    case b2Shape::e_edge: {
        const auto* edge = static_cast<const b2EdgeShape*>(shape);
        out.line(map(b2Mul(at, edge->m_vertex1)), map(b2Mul(at, edge->m_vertex2)), colour, w);
        break;
    }
    case b2Shape::e_chain: {
        const auto* chain = static_cast<const b2ChainShape*>(shape);
        // A chain of n vertices has n - 1 segments. A closed loop needs no case of its own, as
        // Box2D stores its first vertex again at the end.
        for (int i = 0; i + 1 < chain->m_count; ++i)
            out.line(map(b2Mul(at, chain->m_vertices[i])), map(b2Mul(at, chain->m_vertices[i + 1])), colour,
                     w);
        break;
    }
    case b2Shape::e_circle: {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        const Point centre = map(b2Mul(at, circle->m_p));
        // The radius is measured between two mapped points so that it picks up the scale of
        // toWorld: 0.5 m gives 16 points at scale 1 and 32 at scale 2.
        const Point rim = map(b2Mul(at, circle->m_p + b2Vec2(circle->m_radius, 0)));
        const float dx = rim.x - centre.x, dy = rim.y - centre.y;
        out.circle(centre, std::sqrt(dx * dx + dy * dy), colour, w);
        break;
    }
    default:
        break;
    }
}

void drawJoint(b2Joint& joint, const Mapping& map, OverlayPicture& out) {
    switch (joint.GetType()) {
    case e_revoluteJoint: {
        const Point anchor = map(joint.GetAnchorB());
        out.circle(anchor, kPinRadius, OverlayColours::kJoint);
        out.line(anchor, map(joint.GetBodyB()->GetPosition()), OverlayColours::kJoint);
        break;
    }
    case e_mouseJoint: {
        // The type tested by the switch is what makes this cast valid. The pull acts on body B
        // alone, so body A is not drawn.
        const auto& finger = static_cast<const b2MouseJoint&>(joint);
        out.line(map(finger.GetTarget()), map(joint.GetAnchorB()), OverlayColours::kFinger);
        out.circle(map(finger.GetTarget()), kPinRadius, OverlayColours::kFinger);
        break;
    }
    default:
        out.line(map(joint.GetAnchorA()), map(joint.GetAnchorB()), OverlayColours::kJoint);
        out.cross(map(joint.GetAnchorA()), 2 * kPinRadius, OverlayColours::kJoint);
        break;
    }
}

} // namespace

void PhysicsOverlay::draw(b2World& world, const AffineTransform& toWorld, OverlayPicture& out) {
    const Mapping map{toWorld};
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        const Color4B colour =
            body->GetType() == b2_staticBody ? OverlayColours::kStaticBody : OverlayColours::kBody;
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            drawShape(*fixture, map, colour, out);
        // Static bodies get no cross. Kinematic ones would be drawn just like dynamic ones, since
        // only the static type is told apart.
        if (body->GetType() != b2_staticBody) out.cross(map(body->GetPosition()), kCentreCross, colour);
    }
    // Joints hand out their bodies only to a caller that may change them; nothing here does.
    for (b2Joint* joint = world.GetJointList(); joint; joint = joint->GetNext())
        drawJoint(*joint, map, out);
}
