#pragma once

#include "engine/actions/ActionInterval.h"

#include <cstdint>

namespace engine {

// Fades the target's opacity to a value (0..255) from what it has when the action starts.
class FadeTo : public ActionInterval {
  public:
    FadeTo(float duration, uint8_t opacity);
    // Autoreleased.
    static FadeTo* create(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(m_duration, m_endOpacity); }

  protected:
    uint8_t m_endOpacity;
    uint8_t m_startOpacity = 255;
};

} // namespace engine
