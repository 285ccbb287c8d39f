#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

class ActionProperties;

// Moves its node by a displacement, adding each frame only the change since the previous frame,
// so that it adds up with jumps and other moves running on the same node. The displacement done
// so far survives a restart: a repeated move steps back first and replays the same stretch.
class LumekoMove : public engine::ActionInterval {
  public:
    LumekoMove(float duration, engine::Point delta);
    // Autoreleased; `duration` seconds by delta.
    static LumekoMove* actionWithProperties(ActionProperties* record, engine::Point delta);
    static LumekoMove* create(float duration, engine::Point delta);

    void update(float t) override;
    LumekoMove* clone() const override { return create(m_duration, delta); }

    engine::Point delta;
    engine::Point progress;
};
