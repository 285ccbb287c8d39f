/*
 * An instant action that is its own inverse, so clone and reverse both hand out a fresh instance.
 */
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
  public:
    ToggleVisibility() = default;
    // Autoreleased.
    static ToggleVisibility* create();

    // A second call would undo the first.
    void update(float t) override;
    ToggleVisibility* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override;
};

} // namespace engine
