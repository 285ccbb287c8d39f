/*
 * Changes a node's scale over time, either towards a fixed end scale or as a mirror flip.
 * startWithTarget takes the node's scale at that moment as the start and derives the deltas; each
 * update hands the time and its step to applyScale. Scales are written as absolute values, while
 * the flip phase lives on the node and is advanced in steps.
 */
#include "player/actions/LumekoScale.h"

#include "engine/scene/Node.h"
#include "player/book/LumekoPage.h"
#include "player/objects/LumekoSprite.h"
#include "player/util/LumekoGeometry.h"

#include <cmath>

LumekoScale::LumekoScale(float duration, float scaleX, float scaleY)
    : engine::ActionInterval(duration), m_fEndScaleX(std::fabs(scaleX)), m_fEndScaleY(std::fabs(scaleY)) {}

LumekoScale* LumekoScale::create(float duration, float scaleX, float scaleY, LumekoObject* object) {
    (void)object;
    // The object field stays null here: the collision shape follows the scale only once the caller
    // has set it.
    auto* scale = new LumekoScale(duration, scaleX, scaleY);
    scale->autorelease();
    return scale;
}

LumekoScale* LumekoScale::createFlip(float duration, bool horizontal, LumekoObject* object) {
    engine::Node* node = object ? object->node() : nullptr;
    const float sx = node ? node->getScaleX() : 1;
    const float sy = node ? node->getScaleY() : 1;
    // The constructor drops the sign, so a node that is already mirrored still gets a positive end
    // scale; the mirroring comes from the flip phase.
    auto* flip = new LumekoScale(duration, sx, sy);
    flip->isFlip = true;
    flip->flipHorizontal = horizontal;
    flip->autorelease();
    return flip;
}

// Copies the parameters only; the start scale and the deltas are measured again when the clone
// starts.
LumekoScale* LumekoScale::clone() const {
    auto* scale = new LumekoScale(m_duration, m_fEndScaleX, m_fEndScaleY);
    scale->object = object;
    scale->isFlip = isFlip;
    scale->flipHorizontal = flipHorizontal;
    scale->autorelease();
    return scale;
}

void LumekoScale::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    lastTime = 0;
    if (!target) return;
    startScaleX = target->getScaleX();
    startScaleY = target->getScaleY();
    // From 0.5 to an end scale of 2 the delta is 1.5, so at t 0.5 applyScale computes 0.5 + 1.5 *
    // 0.5 = 1.25.
    deltaX = m_fEndScaleX - startScaleX;
    deltaY = m_fEndScaleY - startScaleY;
}

void LumekoScale::update(float t) {
    if (!m_target) return;
    const float dt = t - lastTime;
    // Only the last update hands exactly 1: an overshooting ease goes past 1 in mid-flight.
    lastTime = t == 1.0f ? 0 : t;
    applyScale(t, dt);
    // The collision shape grows and shrinks with the picture, frame by frame.
    if (object && object->hasBody())
        if (LumekoPage* page = object->getPage()) page->reSettingPolygonShapeAfterScale(object);
}

void LumekoScale::applyScale(float t, float dt) {
    float sx = startScaleX + deltaX * t;
    float sy = startScaleY + deltaY * t;
    float fx = 1;
    float fy = 1;
    if (isFlip && flipHorizontal) {
        // The steps add up to 1 over a full run, so the phase moves by 2. Adding to the node's own
        // phase lets the next flip go on from there.
        m_target->setFlipPhaseX(m_target->getFlipPhaseX() + 2 * dt);
        fx = lmkReflexibilityConvert(m_target->getFlipPhaseX(), -1, 1);
        // The flipped axis takes its end scale at once, so that only the phase factor changes its
        // width.
        sx = startScaleX + deltaX;
    } else if (isFlip) {
        m_target->setFlipPhaseY(m_target->getFlipPhaseY() + 2 * dt);
        fy = lmkReflexibilityConvert(m_target->getFlipPhaseY(), -1, 1);
        sy = startScaleY + deltaY;
    }
    // Sets the end scale exactly, without the rounding error that start + delta can leave.
    if (t == 1.0f) {
        sx = m_fEndScaleX;
        sy = m_fEndScaleY;
    }
    m_target->setScaleX(sx * fx);
    m_target->setScaleY(sy * fy);
}
