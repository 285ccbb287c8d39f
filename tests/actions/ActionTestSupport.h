#pragma once

#include "engine/base/RefPtr.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/book/LumekoPage.h"
#include "player/book/TraceHook.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoSprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class LumekoAction;

// A sprite whose trigger walk is the plain one: every action whose trigger and states match is
// built, and all built ones are started afterwards. Keeps runner tests apart from hit testing and
// dragging.
class ScriptedSprite : public LumekoSprite {
  public:
    static ScriptedSprite* create(int tag, float width, float height);
    bool activateActionsWithInfo(int trigger, engine::Touch* touch) override;
    // Triggers offered, in order.
    std::vector<int> offered;
};

// One trace event as the sink saw it, fields flattened to text.
struct TracedEvent {
    std::string name;
    std::string phase;
    long long owner = 0, target = 0, type = 0, tag = 0, from = 0, to = 0;
    std::string reason;
    // The fixture's frame count when the event came.
    int frame = 0;
};

// A page of three layers on the offscreen director, a recording host, the virtual clock, and a
// trace sink; frames step the engine's scheduler by exactly 1/60 s.
class ActionTest : public ::testing::Test {
  protected:
    void place(LumekoSprite* sprite, float x, float y);
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // A sprite on layer 0 at the engine point (x, y), already on stage.
    ScriptedSprite* addSprite(int tag, float x = 200, float y = 200);
    // The same with the page object's own trigger walk (hit testing, drags and all).
    LumekoSprite* addPageSprite(int tag, float x = 200, float y = 200);
    // A record owned by the test; it targets the acting object unless told otherwise.
    ActionProperties* record(int type, int trigger = 0, int targetTag = -1);
    // Builds the record's action from the spawner and starts it; the runner object, or null.
    LumekoAction* fire(LumekoObject* spawner, ActionProperties* record);
    void frames(int n);
    // The frame an action starts in (its progress 0) and then whole frames covering s seconds.
    void play(float s);
    std::vector<TracedEvent> events(const std::string& name) const;

    RecordingHostBackend host;
    engine::RefPtr<LumekoPage> page;
    std::vector<std::unique_ptr<ActionProperties>> records;
    std::vector<TracedEvent> trace;
    int frameCount = 0;
};
