#include "engine/transitions/TransitionRadial.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Fan resolution; the rectangle's corners are added exactly, so this only bounds the step.
constexpr float kMaxStepDegrees = 15;

// Where a ray from the centre, `degrees` clockwise from straight up, leaves the rectangle.
Point rayToEdge(float degrees, const Size& area) {
    const float rad = degrees * kPi / 180;
    const float dx = std::sin(rad), dy = std::cos(rad);
    const float hw = area.width / 2, hh = area.height / 2;
    float s = 1e30f;
    if (std::fabs(dx) > 1e-6f) s = std::min(s, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) s = std::min(s, hh / std::fabs(dy));
    return Point(hw + dx * s, hh + dy * s);
}

// The angles of the wedge [from, to] (degrees clockwise from up), the corners included.
std::vector<float> wedgeAngles(float from, float to, const Size& area) {
    const float corner = std::atan2(area.width, area.height) * 180 / kPi;
    std::vector<float> angles{from, to};
    for (float c : {corner, 180 - corner, 180 + corner, 360 - corner})
        if (c > from && c < to) angles.push_back(c);
    for (float a = from + kMaxStepDegrees; a < to; a += kMaxStepDegrees)
        angles.push_back(a);
    std::sort(angles.begin(), angles.end());
    return angles;
}

} // namespace

TransitionRadial* TransitionRadial::create(float duration, Scene* inScene, Sweep sweep) {
    return createTransition<TransitionRadial>(duration, inScene, sweep);
}

TransitionRadial::~TransitionRadial() = default;

void TransitionRadial::drawScenes(Renderer* renderer, const AffineTransform& world) {
    RenderTexture* out = captureScene(getOutScene());
    getInScene()->visit(renderer, world);
    if (!out) {
        if (getProgress() < 0.5f) getOutScene()->visit(renderer, world);
        return;
    }
    const float left = 360 * (1.0f - getProgress());
    if (left <= 0) return;
    // What remains of the outgoing scene: a clockwise hand leaves [swept, 360], a
    // counter-clockwise one [0, remaining].
    const float from = m_sweep == Sweep::Clockwise ? 360 - left : 0;
    const float to = m_sweep == Sweep::Clockwise ? 360 : left;

    const Size area = winSize();
    Texture2D* texture = out->getTexture();
    const float su = texture->getMaxS() / area.width, sv = texture->getMaxT() / area.height;
    auto vertexAt = [&](const Point& p) {
        V2F_C4B_T2F v;
        const Point w = world.apply(p);
        v.x = w.x;
        v.y = w.y;
        v.color = Color4B(255, 255, 255, 255);
        v.u = p.x * su;
        v.v = p.y * sv;
        return v;
    };
    std::vector<V2F_C4B_T2F> vertices{vertexAt(Point(area.width / 2, area.height / 2))};
    for (float a : wedgeAngles(from, to, area))
        vertices.push_back(vertexAt(rayToEdge(a, area)));
    std::vector<uint16_t> indices;
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<uint16_t>(i));
        indices.push_back(static_cast<uint16_t>(i + 1));
    }
    renderer->addTriangles(texture, BlendFunc::premultiplied(), vertices.data(), vertices.size(),
                           indices.data(), indices.size());
}

} // namespace engine
