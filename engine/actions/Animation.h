#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <vector>

namespace engine {

class SpriteFrame;

// A list of sprite frames to show one after another: each frame lasts its delay units times the
// delay per unit; the whole list plays `loops` times. Whether the frame shown before is put back
// at the end is the animation's choice too.
class Animation : public Ref {
  public:
    struct Frame {
        RefPtr<SpriteFrame> spriteFrame;
        float delayUnits = 1;
    };

    Animation() = default;
    // Autoreleased. Null frames are skipped.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    const std::vector<Frame>& getFrames() const { return m_frames; }

    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    float getTotalDelayUnits() const { return m_totalDelayUnits; }
    // One pass through the frames, in seconds.
    float getDuration() const { return m_totalDelayUnits * m_delayPerUnit; }

  private:
    std::vector<Frame> m_frames;
    float m_totalDelayUnits = 0;
    float m_delayPerUnit = 0;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
