#pragma once

#include "engine/actions/ActionInterval.h"

class LumekoObject;
class LumekoSprite;

// Scales its node to an absolute scale, and performs the mirror flip: a flip keeps the end scale
// and advances the node's flip phase on one axis by 2, so the picture narrows to a line and widens
// again mirrored; flipping twice turns it back.
class LumekoScale : public engine::ActionInterval {
  public:
    LumekoScale(float duration, float scaleX, float scaleY);
    // Autoreleased: a scale to (|scaleX|, |scaleY|). The object is not kept.
    static LumekoScale* create(float duration, float scaleX, float scaleY, LumekoObject* object);
    // Autoreleased: a flip whose end scale is the absolute node scale of the object now.
    static LumekoScale* createFlip(float duration, bool horizontal, LumekoObject* object);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    LumekoScale* clone() const override;

    // Set only for the scale kind; not retained.
    LumekoSprite* object = nullptr;
    float lastTime = 0;
    float startScaleX = 1;
    float startScaleY = 1;
    float m_fEndScaleX = 1;
    float m_fEndScaleY = 1;
    float deltaX = 0;
    float deltaY = 0;
    bool isFlip = false;
    bool flipHorizontal = false;

  private:
    void applyScale(float t, float dt);
};
