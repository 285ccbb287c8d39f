#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/Types.h"

namespace engine {

// Puts the target at a position.
class Place : public ActionInstant {
  public:
    explicit Place(const Point& position) : m_position(position) {}
    // Autoreleased.
    static Place* create(const Point& position);

    void update(float t) override;
    Place* clone() const override { return create(m_position); }

  private:
    Point m_position;
};

} // namespace engine
