#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "jni/bridge/HostBackend.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/input/SpriteDragger.h"
#include "player/objects/LumekoSprite.h"
#include "tests/support/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The probe answers "nothing started", so that only the drag logic moves it.
using DragProbe = TriggerProbe;

// A page of 1024 x 768 points with one 50 x 50 probe sprite (tag 1) in layer 0 and its drag record.
class DragTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A drag record owned by the test, moving the sprite itself.
    ActionProperties* dragRecord(int restrictedType = SpriteDragger::kUnrestricted);
    // The puzzle-style area (100, 100)-(300, 300) in authored coordinates with the given margin.
    ActionProperties* areaRecord(int restrictedType, float margin);
    DragProbe* addSprite(int tag, engine::Point position);

    // A finger put down on the sprite (held by it) at a GL point.
    engine::Touch* press(engine::Point at, bool hold = true);
    static void moveTouch(engine::Touch* touch, engine::Point to);
    // One activation of the sprite as the trigger walk runs it: start, one drag step, end.
    void activate(int trigger, ActionProperties* action, engine::Touch* touch);
    // Moves the finger and runs the move activation.
    void dragTo(engine::Touch* touch, engine::Point to, ActionProperties* action);
    engine::Point position() const;
    SpriteDragger& dragger() { return sprite->dragger(); }

    RecordingHostBackend host;
    engine::RefPtr<LumekoPage> page;
    DragProbe* sprite = nullptr;
    std::vector<std::unique_ptr<ActionProperties>> records;
    std::vector<engine::RefPtr<engine::Touch>> touches;
};
