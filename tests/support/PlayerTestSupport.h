#pragma once

#include "engine/base/Types.h"
#include "player/objects/LumekoSprite.h"

#include <functional>
#include <vector>

// What a test's page objects leave behind in the player's singletons: the book (with the pages it
// holds when `withPages`), the autorelease pool, the sound manager and the orientation controller.
void releasePlayerSingletons(bool withPages);

// Gives a page object a plain engine sprite of width x height as its node, with its tag and type.
void dressSprite(LumekoSprite* sprite, int tag, float width, float height, int type);

// Touch points in tests are GL points already.
engine::Point sameInGL(const engine::Point& p);

// A sprite that records the triggers offered to it instead of running actions, and answers
// `answer` (whether it started something).
class TriggerProbe : public LumekoSprite {
  public:
    static TriggerProbe* create(int tag, float width, float height, bool answer = true);

    bool activateActionsWithInfo(int trigger, engine::Touch* touch) override;
    int count(int trigger) const;

    std::vector<int> triggers;
    // Run on every activation (tests use it to call back into the page).
    std::function<void(int)> onActivate;
    bool answer = true;
};
