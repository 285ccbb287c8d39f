/*
 * Builds the walls that enclose a page's physics world as a closed chain of separate Box2D edges.
 * The page's boundary properties, or a default made from the visible area, are turned into a list
 * of vertices in metres, and each vertex is then joined to the next. The page owns both the
 * properties and the walls, so it needs its physics world before the build is called.
 */
#include "player/book/PhysicsFactory.h"

#include "engine/scene/Director.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePhysics.h"
#include "player/book/SpriteBodyShape.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {
// A vertex in metres, held within the world; one that is no number stays so and its edges are
// left out.
b2Vec2 boundaryVertex(float x, float y) {
    // NaN is tested before the clamp because std::clamp needs values that can be ordered. An
    // infinite coordinate is ordered and ends at the limit.
    auto metres = [](float points) {
        float m = points / PagePhysics::kPointsPerMetre;
        return std::isnan(m) ? m
                             : std::clamp(m, -SpriteBodyShape::kFarthestCoordinate,
                                          SpriteBodyShape::kFarthestCoordinate);
    };
    return b2Vec2(metres(x), metres(y));
}

// The visible rectangle is centred in the window: with a window of 1024 x 768 and a visible size
// of 1024 x 576 the origin is (0, 96) and the opposite corner (1024, 672).
std::unique_ptr<PhysicsWorldBoundaryProperties> visibleAreaBoundary() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Size window = director->getWinSize();
    Point origin((window.width - visible.width) * 0.5f, (window.height - visible.height) * 0.5f);
    auto boundary = std::make_unique<PhysicsWorldBoundaryProperties>(LumekoPhysicsWorldBoundaryPolygon);
    const Point corners[] = {origin, origin + Point(visible.width, 0),
                             origin + Point(visible.width, visible.height),
                             origin + Point(0, visible.height)};
    for (const Point& corner : corners)
        boundary->points.push_back(std::make_unique<PhysicsWorldBoundaryPointProperties>(corner));
    boundary->friction = 0.8f;
    boundary->restitution = 0.1f;
    return boundary;
}
// A circle boundary is a closed ring of 32 edges of the given radius (points) around the window's
// centre; a radius that is not positive gives none.
std::vector<b2Vec2> circleVertices(float radius) {
    std::vector<b2Vec2> vertices;
    // Written as a negated test so that a NaN radius is turned away too.
    if (!(radius > 0)) return vertices;
    constexpr int kSegments = 32;
    Size window = Director::getInstance()->getWinSize();
    float cx = window.width * 0.5f, cy = window.height * 0.5f;
    for (int i = 0; i < kSegments; ++i) {
        // Steps of 11.25 degrees: i = 8 gives a quarter turn, the point (cx, cy + radius). The
        // last is i = 31, so the first point is not repeated; the caller closes the ring.
        float a = 2.0f * b2_pi * float(i) / kSegments;
        vertices.push_back(boundaryVertex(cx + radius * std::cos(a), cy + radius * std::sin(a)));
    }
    return vertices;
}
} // namespace

void PhysicsFactory::buildPhysicsWorldBoundary(LumekoPage* page) {
    if (!page || !page->isPhysicsEnabled() || !page->getWorld()) return;
    // The default is made only when the page has no boundary; a later call finds the adopted one
    // and does not measure the visible area again.
    if (!page->getPhysicsWorldBoundary()) page->adoptPhysicsWorldBoundary(visibleAreaBoundary());
    PhysicsWorldBoundaryProperties* props = page->getPhysicsWorldBoundary();
    std::vector<b2Vec2> vertices;
    if (props->type == LumekoPhysicsWorldBoundaryCircle) {
        vertices = circleVertices(props->radius);
    } else {
        size_t count = props->points.size();
        vertices.reserve(count);
        for (size_t j = 0; j < count; ++j) {
            // With four points, j = 0 reads index 3 and j = 3 reads index 0. The loop is not
            // entered for an empty list, so count - 1 cannot wrap around.
            const Point& p = props->points[count - 1 - j]->position;
            vertices.push_back(boundaryVertex(p.x, p.y));
        }
    }
    size_t n = vertices.size();
    if (n < 3) {
        printDebugLogJNI("PhysicsFactory", "physics boundary with fewer than three vertices: no walls built");
        return;
    }
    size_t built = 0;
    for (size_t k = 0; k < n; ++k) {
        b2EdgeShape edge;
        // The modulo joins the last vertex to the first: with n = 4, k = 3 leads back to 0.
        // Two-sided edges collide from either side, so the winding of the vertices does not
        // matter.
        edge.SetTwoSided(vertices[k], vertices[(k + 1) % n]);
        // Sums what the page reports for each edge, so that a boundary whose edges were all left
        // out can be told from a built one.
        built += page->addEdgeToPhysicsWorldBoundary(edge, props->friction, props->restitution);
    }
    if (built == 0) printDebugLogJNI("PhysicsFactory", "physics boundary has no usable edge: no walls built");
}
