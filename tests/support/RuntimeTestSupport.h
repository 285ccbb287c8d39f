#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Sprite.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoSprite.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The test program's one director, with an offscreen GL view of 1024 x 768 design points.
constexpr float kWindowWidth = 1024;
constexpr float kWindowHeight = 768;

// A sprite that records the triggers offered to it instead of running actions.
using ProbeSprite = TriggerProbe;

// Host backend installed, virtual clock, a clean book and sound manager around every test.
class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // An action record owned by the test.
    ActionProperties* action(int type, int trigger);
    // Drains the autorelease pool, as the director does at the end of a frame.
    static void endFrame() { engine::AutoreleasePool::current().clear(); }

    RecordingHostBackend host;
    std::vector<std::unique_ptr<ActionProperties>> actions;
};
