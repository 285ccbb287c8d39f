#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/base/RefPtr.h"

#include <vector>

namespace engine {

class SpriteFrame;

// Plays an animation on a sprite: every frame whose start time has come is shown, in order, even
// when one frame of the display passes several. When the animation asks for it, stop() puts back
// the frame the sprite showed before; otherwise the last frame stays.
class Animate : public ActionInterval {
  public:
    explicit Animate(Animation* animation);
    // Autoreleased; null for a null animation.
    static Animate* create(Animation* animation);

    // A target that is not a sprite is left alone (with a log line).
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;

    Animation* getAnimation() const { return m_animation.get(); }

  private:
    RefPtr<Animation> m_animation;
    std::vector<float> m_splitTimes; // start of each frame, in 0..1 of one loop
    size_t m_nextFrame = 0;
    unsigned m_executedLoops = 0;
    RefPtr<SpriteFrame> m_originalFrame;
};

} // namespace engine
