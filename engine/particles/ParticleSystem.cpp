/*
 * Emits, moves and draws the particles of one emitter. Each update first emits what the rate
 * allows, then ages the particles, moves the living ones with advance and drops the dead; draw
 * turns what is left into four vertices each. initParticle works out start values and changes per
 * second, so for colour, size and spin advance merely adds the change times dt. Each system holds
 * its own random state. initWithTotalParticles must succeed before anything can be emitted, since
 * a capacity of 0 counts as full.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/platform/Image.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "ParticleSystem";
// Far more than any burst needs; a count beyond it is a mistake that would take gigabytes.
constexpr unsigned kMaxCapacity = 100000;
// Emission counts in whole particles; the sum of a frame's shares may fall a hair short of the
// last one, which would then be lost when the duration ends.
constexpr float kEmitTolerance = 1e-3f;
constexpr float kPi = 3.14159265358979f;
constexpr int kDefaultTextureSize = 32;
constexpr const char* kDefaultTextureKey = "engine:default-particle";

float radians(float degrees) {
    return degrees * kPi / 180.0f;
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128. The clamp comes first because a value
// outside the byte's range would not convert predictably.
uint8_t toByte(float v) {
    return uint8_t(clamp01(v) * 255.0f + 0.5f);
}

// `life` must not be 0. A channel going from 1 to 0.5 over 2 seconds changes by -0.25 a second.
Color4F perSecond(const Color4F& from, const Color4F& to, float life) {
    return {(to.r - from.r) / life, (to.g - from.g) / life, (to.b - from.b) / life, (to.a - from.a) / life};
}

// A new system draws from its own sequence; systems made in the same order draw the same
// particles in every run, as a headless run expects.
uint32_t nextSeed() {
    static uint32_t created = 0;
    // The lowest bit is set so that the seed is never 0, a state randomMinus1To1 could not leave.
    return (++created) * 2654435761u | 1u;
}

} // namespace

ParticleSystem::ParticleSystem() : m_random(nextSeed()) {}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned capacity) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(capacity)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithTotalParticles(unsigned capacity) {
    if (capacity == 0 || capacity > kMaxCapacity) {
        logFormat(kTag, "a particle system of %u particles is refused (1 to %u)", capacity, kMaxCapacity);
        return false;
    }
    m_capacity = capacity;
    m_particles.clear();
    // With the full capacity reserved here and emit stopping at isFull, adding a particle does not
    // move the others in memory.
    m_particles.reserve(capacity);
    m_quads.reserve(size_t(capacity) * 4);
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    setTexture(defaultTexture());
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    m_texture = texture;
    updateBlendFunc();
}

void ParticleSystem::setBlendAdditive(bool additive) {
    m_blendAdditive = additive;
    updateBlendFunc();
}

// The factors must agree with fillQuad: for a premultiplied texture it has already multiplied the
// tint by alpha, so blending must not do so again. Without a texture the premultiplied kind is
// assumed until setTexture calls this again.
void ParticleSystem::updateBlendFunc() {
    const bool premultiplied = !m_texture || m_texture->hasPremultipliedAlpha();
    if (m_blendAdditive) {
        m_blendFunc = premultiplied ? BlendFunc{GL_ONE, GL_ONE} : BlendFunc::additive();
    } else {
        m_blendFunc = premultiplied ? BlendFunc::premultiplied() : BlendFunc::alphaNonPremultiplied();
    }
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_settings.duration;
    m_emitCounter = 0;
}

// The random state is not reset, so a second run differs from the first unless setRandomSeed is
// called before it.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::setRandomSeed(uint32_t seed) {
    // The generator maps 0 to 0, so a zero seed would give -1 on every draw.
    m_random = seed ? seed : 1;
}

float ParticleSystem::randomMinus1To1() {
    // xorshift32: cheap, and the same on every machine.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // The upper 24 bits fit a float exactly. They give 0 to 16777215, scaled to 0 up to just under
    // 2, so the result runs from -1 to just below 1.
    return float(m_random >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

Texture2D* ParticleSystem::defaultTexture() {
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* cached = cache->textureForKey(kDefaultTextureKey)) return cached;
    const int n = kDefaultTextureSize;
    std::vector<uint8_t> pixels(size_t(n) * size_t(n) * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = (float(x) + 0.5f) / float(n) * 2 - 1;
            const float dy = (float(y) + 0.5f) / float(n) * 2 - 1;
            const float falloff = clamp01(1 - std::sqrt(dx * dx + dy * dy));
            uint8_t* px = &pixels[(size_t(y) * size_t(n) + size_t(x)) * 4];
            px[0] = px[1] = px[2] = 255;
            // A smooth step from 0 at the rim to 1 in the middle: a falloff of 0.5 gives 0.25 x 2
            // = 0.5, stored as 128. Beyond a radius of 1 the falloff is 0 and the pixel is fully
            // transparent.
            px[3] = toByte(falloff * falloff * (3 - 2 * falloff));
        }
    }
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithRawData(pixels.data(), pixels.size(), n, n)) return nullptr;
    return cache->addImage(image.get(), kDefaultTextureKey);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    // Emitting comes before the loop, so new particles take part in this step and lose a full dt
    // of life at once.
    if (m_active) emit(dt);
    for (size_t i = 0; i < m_particles.size();) {
        Particle& particle = m_particles[i];
        particle.timeToLive -= dt;
        if (particle.timeToLive > 0) {
            advance(particle, dt);
            ++i;
        } else {
            // The last particle takes the dead one's place, which avoids shifting the rest. `i`
            // stays put because the particle moved in has not been aged yet. The drawing order of
            // the particles changes with it.
            particle = m_particles.back();
            m_particles.pop_back();
        }
    }
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && getParent()) {
        // Alive to the end of the frame: the scheduler is still inside this call.
        retain();
        autorelease();
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::emit(float dt) {
    const float duration = m_settings.duration;
    // Only the part of the frame that lies within the duration emits, so a burst shorter than a
    // frame emits rate x duration particles and not a frame's worth.
    float emitTime = dt;
    if (duration >= 0) emitTime = std::max(0.0f, std::min(dt, duration - m_elapsed));
    // At 30 particles a second and frames of 1/60 s this adds 0.5, so one particle leaves every
    // second frame.
    if (m_settings.emissionRate > 0) m_emitCounter += emitTime * m_settings.emissionRate;
    while (m_emitCounter >= 1 - kEmitTolerance && !isFull()) {
        addParticle();
        m_emitCounter -= 1;
    }
    // A full system does not save up particles for a burst once room frees.
    if (isFull()) m_emitCounter = std::min(m_emitCounter, 1.0f);
    m_elapsed += dt;
    // stopSystem also drops any fraction still owed. A duration of 0 ends here in the first update
    // without having emitted anything.
    if (duration >= 0 && m_elapsed >= duration) stopSystem();
}

void ParticleSystem::addParticle() {
    m_particles.emplace_back();
    initParticle(m_particles.back());
}

void ParticleSystem::initParticle(Particle& p) {
    const ParticleSettings& s = m_settings;
    p.timeToLive = std::max(0.0f, s.life + s.lifeVar * randomMinus1To1());
    // A particle without life dies in the next step; nothing may divide by its life meanwhile.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.pos.x = s.sourcePosition.x + s.posVar.x * randomMinus1To1();
    p.pos.y = s.sourcePosition.y + s.posVar.y * randomMinus1To1();

    auto channel = [this](float value, float variance) {
        return clamp01(value + variance * randomMinus1To1());
    };
    const Color4F start(
        channel(s.startColor.r, s.startColorVar.r), channel(s.startColor.g, s.startColorVar.g),
        channel(s.startColor.b, s.startColorVar.b), channel(s.startColor.a, s.startColorVar.a));
    const Color4F end(channel(s.endColor.r, s.endColorVar.r), channel(s.endColor.g, s.endColorVar.g),
                      channel(s.endColor.b, s.endColorVar.b), channel(s.endColor.a, s.endColorVar.a));
    p.color = start;
    p.deltaColor = perSecond(start, end, life);

    const float startSize = std::max(0.0f, s.startSize + s.startSizeVar * randomMinus1To1());
    p.size = startSize;
    // The marker is compared with the plain setting, before any variance, so endSizeVar has no
    // effect while it is set.
    if (s.endSize == ParticleSettings::kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, s.endSize + s.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = s.startSpin + s.startSpinVar * randomMinus1To1();
    const float endSpin = s.endSpin + s.endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // In the parent's space, so a free particle stays put on its page even while the page itself
    // is drawn moved (a page turn).
    p.startPos = s.positionType == ParticleSettings::PositionType::Free
                     ? getNodeToParentTransform().apply(Point(0, 0))
                     : Point();

    const float angle = radians(s.angle + s.angleVar * randomMinus1To1());
    if (s.mode == ParticleSettings::Mode::Gravity) {
        const ParticleSettings::GravityMode& g = s.gravityMode;
        const float speed = g.speed + g.speedVar * randomMinus1To1();
        p.dir = Point(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = g.radialAccel + g.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = g.tangentialAccel + g.tangentialAccelVar * randomMinus1To1();
    } else {
        const ParticleSettings::RadiusMode& r = s.radiusMode;
        const float startRadius = r.startRadius + r.startRadiusVar * randomMinus1To1();
        const float endRadius = r.endRadius + r.endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = r.endRadius == ParticleSettings::kStartRadiusEqualToEndRadius
                            ? 0
                            : (endRadius - startRadius) / life;
        p.angle = angle;
        // Holds radians a second in spite of its name, because advance adds it straight to the
        // angle: 180 degrees a second is stored as about 3.14.
        p.degreesPerSecond = radians(r.rotatePerSecond + r.rotatePerSecondVar * randomMinus1To1());
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    const ParticleSettings& s = m_settings;
    if (s.mode == ParticleSettings::Mode::Gravity) {
        const Point offset = p.pos - s.sourcePosition;
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // A particle exactly on the source has no direction away from it. The zero vector avoids a
        // division by 0 and leaves only gravity to act on it.
        const Point radial = length > 0 ? offset * (1 / length) : Point();
        const Point tangential(-radial.y, radial.x);
        const Point accel = radial * p.radialAccel + tangential * p.tangentialAccel + s.gravityMode.gravity;
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Worked out afresh from the source, so the start position drawn with posVar has no effect
        // in this mode. The minus signs put a particle with angle 0 and radius 50 at 50 points to
        // the left of the source.
        p.pos = s.sourcePosition + Point(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::fillQuad(const Particle& p, const AffineTransform& t,
                              const AffineTransform& parentToWorld, V2F_C4B_T2F quad[4]) const {
    // World corner = origin + (linear part of the transform) x (pos + turned corner).
    const Point origin = m_settings.positionType == ParticleSettings::PositionType::Free
                             ? parentToWorld.apply(p.startPos)
                             : Point(t.tx, t.ty);
    const float half = p.size * 0.5f;
    // The spin is clockwise while a positive angle turns counterclockwise in the formulas below,
    // hence the minus.
    const float turn = -radians(p.rotation);
    const float cr = std::cos(turn) * half, sr = std::sin(turn) * half;
    // Corners (-1, -1), (1, -1), (-1, 1), (1, 1) turned and scaled by half the size.
    const float cx[4] = {-cr + sr, cr + sr, -cr - sr, cr - sr};
    const float cy[4] = {-sr - cr, sr - cr, -sr + cr, sr + cr};
    const Color4F& c = p.color;
    const float alpha = clamp01(c.a);
    const bool premultiplied = m_texture->hasPremultipliedAlpha();
    const float k = premultiplied ? alpha : 1.0f;
    // A colour of (1, 0.5, 0) at alpha 0.5 becomes the bytes 128, 64, 0, 128 for a premultiplied
    // texture and 255, 128, 0, 128 otherwise.
    const Color4B color(toByte(c.r * k), toByte(c.g * k), toByte(c.b * k), toByte(alpha));
    // The picture's corners as the GL texture has them (a picture in an atlas lies inside it).
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    m_texture->glTexCoord(0, 0, s0, t0);
    m_texture->glTexCoord(m_texture->getMaxS(), m_texture->getMaxT(), s1, t1);
    const float u[4] = {s0, s1, s0, s1};
    // The corners run lower left, lower right, upper left, upper right. The lower two take t1 and
    // the upper two t0, so the order here must follow that of cx and cy.
    const float v[4] = {t1, t1, t0, t0};
    for (int i = 0; i < 4; ++i) {
        const float x = p.pos.x + cx[i], y = p.pos.y + cy[i];
        quad[i].x = origin.x + t.a * x + t.c * y;
        quad[i].y = origin.y + t.b * x + t.d * y;
        quad[i].color = color;
        quad[i].u = u[i];
        quad[i].v = v[i];
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || !m_texture->getName() || m_particles.empty()) return;
    m_quads.resize(m_particles.size() * 4);
    // nodeToWorld is the parent's transform combined with the node's own. Combining it with the
    // inverse of the latter leaves the parent's, which places the start points of free particles.
    const AffineTransform parentToWorld = nodeToWorld.concat(getNodeToParentTransform().inverted());
    for (size_t i = 0; i < m_particles.size(); ++i)
        fillQuad(m_particles[i], nodeToWorld, parentToWorld, &m_quads[i * 4]);
    renderer->addQuads(m_texture.get(), m_blendFunc, m_quads.data(), m_particles.size());
}

} // namespace engine
