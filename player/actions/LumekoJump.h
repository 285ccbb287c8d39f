#pragma once

#include "engine/actions/ActionInterval.h"

class ActionProperties;
class LumekoObject;

// A parabolic hop that adds only the change of height (and of the sideways displacement) since
// the previous frame to the node, so it adds up with moves. The object's jumpOffsetY follows the
// lift, which lets a move built meanwhile aim from the resting height.
class LumekoJump : public engine::ActionInterval {
  public:
    LumekoJump(float duration, float height, float deltaX, float deltaY, LumekoObject* object);
    // Autoreleased: a jump in place of `duration` seconds and `jumpHeight` points; a record repeat
    // of 0 becomes 1.
    static LumekoJump* actionWithProperties(ActionProperties* record, LumekoObject* object);
    // Autoreleased: a jump that lands on the engine point (x, y), measured from where the node is now.
    static LumekoJump* createJumpTo(float duration, float x, float y, float height, LumekoObject* object);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    LumekoJump* clone() const override;

    float lastHeight = 0;
    float height = 0;
    float deltaX = 0;
    float deltaY = 0;
    float lastTime = 0;
    // Not retained: the page keeps the object alive while its node runs actions.
    LumekoObject* object = nullptr;
};
