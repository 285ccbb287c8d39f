/*
 * Plays an Animation by turning the interval's progress into sprite frame changes. The constructor
 * converts delay units into start times within one loop, startWithTarget() rewinds and saves the
 * frame to restore if asked, update() shows the frames that are due, and stop() puts the saved
 * frame back. m_nextFrame and m_executedLoops carry the position from one update to the next.
 */
#include "engine/actions/Animate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <cmath>

namespace engine {

namespace {
constexpr const char* kTag = "Animate";

Sprite* spriteOf(Node* node) {
    return dynamic_cast<Sprite*>(node);
}
} // namespace

// Stores one start time per frame, because update() indexes both lists with m_nextFrame.
Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->getDuration() * static_cast<float>(animation->getLoops()) : 0),
      m_animation(animation) {
    if (!animation) return;
    const float total = animation->getTotalDelayUnits();
    float units = 0;
    for (const Animation::Frame& frame : animation->getFrames()) {
        // Delays of 1, 2 and 1 units start at 0, 0.25 and 0.75. With a total of zero every start
        // is 0, so the first update shows all frames and the last one stays.
        m_splitTimes.push_back(total > 0 ? units / total : 0);
        units += frame.delayUnits;
    }
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logLine(kTag, "create: null animation");
        return nullptr;
    }
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_nextFrame = 0;
    m_executedLoops = 0;
    m_originalFrame = nullptr;
    Sprite* sprite = spriteOf(target);
    if (!sprite) {
        logLine(kTag, "startWithTarget: the target is not a sprite; nothing is shown");
        return;
    }
    // Read before the first update() replaces it. It stays null when no restore is wanted, which
    // makes stop() leave the sprite as it is.
    if (m_animation->getRestoreOriginalFrame()) m_originalFrame = sprite->getSpriteFrame();
}

void Animate::stop() {
    if (Sprite* sprite = spriteOf(m_target); sprite && m_originalFrame)
        sprite->setSpriteFrame(m_originalFrame.get());
    m_originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    Sprite* sprite = spriteOf(m_target);
    if (!sprite) return;
    // t = 1 is the end of the last loop: show what is left of it rather than start a new loop.
    if (t < 1.0f) {
        t *= static_cast<float>(m_animation->getLoops());
        const auto loop = static_cast<unsigned>(t);
        // With 3 loops, t = 0.5 becomes 1.5: loop 1 at position 0.5. Entering a higher loop
        // rewinds to the first frame.
        if (loop > m_executedLoops) {
            m_nextFrame = 0;
            m_executedLoops = loop;
        }
        t = std::fmod(t, 1.0f);
    }
    const auto& frames = m_animation->getFrames();
    while (m_nextFrame < frames.size() && m_splitTimes[m_nextFrame] <= t) {
        sprite->setSpriteFrame(frames[m_nextFrame].spriteFrame.get());
        ++m_nextFrame;
    }
}

Animate* Animate::clone() const {
    // The copy shares the Animation object but starts with its own playback position.
    auto* copy = new Animate(m_animation.get());
    copy->autorelease();
    return copy;
}

} // namespace engine
