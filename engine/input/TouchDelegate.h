#pragma once

#include <vector>

namespace engine {

class Touch;

// A standard (multi-touch, non-swallowing) receiver of touch events. Each call carries every touch
// of one event; the touches are owned by the dispatcher and live until their end or cancel event
// has been delivered (retain one to keep it longer).
class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
    virtual void touchesBegan(const std::vector<Touch*>& touches) = 0;
    virtual void touchesMoved(const std::vector<Touch*>& touches) = 0;
    virtual void touchesEnded(const std::vector<Touch*>& touches) = 0;
    virtual void touchesCancelled(const std::vector<Touch*>& touches) = 0;
};

} // namespace engine
