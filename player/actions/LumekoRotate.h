#pragma once

#include "engine/actions/ActionInterval.h"

class LumekoObject;
class LumekoSprite;

// Turns its node by an angle, adding each frame only the change since the previous frame, so it
// adds up with waddles and other turns; a repeated rotation keeps turning. While it turns a
// draggable sprite, the sprite's drag area is checked again every frame.
class LumekoRotate : public engine::ActionInterval {
  public:
    LumekoRotate(float duration, float angle, LumekoSprite* object);
    // Autoreleased; both rotation axes turn by angle degrees. A target that is not a sprite is
    // turned all the same, without the drag area check.
    static LumekoRotate* create(float duration, float angle, LumekoObject* object);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    LumekoRotate* clone() const override;

    // Not retained.
    LumekoSprite* object = nullptr;
    float lastTime = 0;
    float angleX = 0;
    float angleY = 0;

  private:
    void reevaluateDragArea();
};
