/*
 * Builds the frame list and keeps a running sum of delay units, from which the duration of a pass
 * is computed.
 */
#include "engine/actions/Animation.h"

#include "engine/scene/SpriteFrame.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    animation->autorelease();
    // Each frame gets the default 1 unit, so 4 frames at 0.1 per unit last 0.4 seconds.
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->m_delayPerUnit = delayPerUnit;
    animation->m_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    m_frames.push_back(Frame{RefPtr<SpriteFrame>(frame), delayUnits});
    m_totalDelayUnits += delayUnits;
}

} // namespace engine
