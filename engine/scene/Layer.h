#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A window-sized container. The touch and accelerometer flags only record what the layer wants;
// whoever routes input reads them.
class Layer : public Node {
  public:
    Layer();
    static Layer* create();

    virtual void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    virtual void setAccelerometerEnabled(bool enabled) { m_accelerometerEnabled = enabled; }
    bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }

  private:
    bool m_touchEnabled = false;
    bool m_accelerometerEnabled = false;
};

} // namespace engine
