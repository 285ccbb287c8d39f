#pragma once

#include "engine/base/Types.h"
#include "player/objects/LumekoSprite.h"

#include <functional>
#include <vector>

// Ends what a test left in the player's singletons the way leaving the book does (the live
// preview first, its listener thread ended; then BookManager::closeBook: the book with its pages,
// the sound manager, the video view, the book's records, the orientation controller), then drains
// the autorelease pool. Pages a test made
// itself are its own to let go of.
void releasePlayerSingletons();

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
