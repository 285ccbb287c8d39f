/*
 * Creates autoreleased delays; the waiting itself is ActionInterval's timing.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* delay = new DelayTime(duration);
    delay->autorelease();
    return delay;
}

} // namespace engine
