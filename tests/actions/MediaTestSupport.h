#pragma once

#include "engine/actions/FiniteTimeAction.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/document/ActionProperties.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
}

// Host backend installed, a fresh book of the given version in a scratch folder, and every cache
// the media actions fill (textures, sounds) emptied after each test.
class MediaActionTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A book record owned by the test.
    ActionProperties* action(int type);
    void setBook(float version, int storageKind);
    // Whether the host log got a line with this tag whose message contains `part`.
    bool logged(const std::string& tag, const std::string& part) const;
    static void endFrame() { engine::AutoreleasePool::current().clear(); }

    RecordingHostBackend host;
    std::string folder;
    std::vector<std::unique_ptr<ActionProperties>> records;
};

// Runs one action on one node by hand, one step at a time, as the action manager would.
class ActionPlayer {
  public:
    ActionPlayer(engine::FiniteTimeAction* action, engine::Node* node);
    ~ActionPlayer();
    // Moves the clock on by dt seconds (the first call is the action's own first frame).
    void advance(float dt);
    // Steps until `seconds` have passed since the start.
    void advanceTo(float seconds);
    bool isDone() const;
    float elapsed() const { return m_elapsed; }

  private:
    engine::RefPtr<engine::FiniteTimeAction> m_action;
    engine::RefPtr<engine::Node> m_node;
    float m_elapsed = 0;
    bool m_stopped = false;
};
