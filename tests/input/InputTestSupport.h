#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/input/SpriteDragger.h"
#include "player/objects/LumekoSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// Every trigger offered to any recording sprite of a test, in order: (tag, trigger).
using OfferLog = std::vector<std::pair<int, int>>;

// A sprite that records the triggers offered to it and answers "started" for the triggers it
// is told to react to, so that where a walk stops is visible without running actions.
class RecordingSprite : public LumekoSprite {
  public:
    static RecordingSprite* create(int tag, OfferLog* log, float width = 100, float height = 100);
    bool activateActionsWithInfo(int trigger, engine::Touch* touch) override;

    std::set<int> reactsTo;
    // Run on every offer, before answering (tests use it to change the page under the walk).
    std::function<void(int)> onOffer;

  private:
    OfferLog* m_log = nullptr;
};

// A page of 1024 x 768 points registered with the dispatcher, a virtual clock, and touches given
// in GL points.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A recording sprite centred at `at` on the page, taking part in touch routing.
    RecordingSprite* addSprite(int tag, engine::Point at, int layer = 0, int zdepth = 0, float size = 100);
    // An action record owned by the test, acting on its own sprite.
    ActionProperties* record(int type, int trigger);
    engine::Touch* newTouch(int id, engine::Point at);
    static void moveTo(engine::Touch* touch, engine::Point to);

    void down(engine::Touch* touch) { dispatcher->touchesBegan({touch}); }
    void move(engine::Touch* touch, engine::Point to);
    void up(engine::Touch* touch) { dispatcher->touchesEnded({touch}); }
    // The triggers of one sprite in the log, in order.
    std::vector<int> offersTo(int tag) const;
    static void advance(double seconds);

    RecordingHostBackend host;
    LumekoTouchDispatcher* dispatcher = nullptr;
    engine::RefPtr<LumekoPage> page;
    OfferLog log;
    std::vector<std::unique_ptr<ActionProperties>> records;
    std::vector<engine::RefPtr<engine::Touch>> touches;
};
