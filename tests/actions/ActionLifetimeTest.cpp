/*
 * Checks how long a running action keeps its target and owner alive, and that an action stopped
 * early or started incomplete leaves nothing behind. A probe sprite writes its state into an int
 * of the test when it is destroyed, so -1 there means that it still lives. The tests drop the
 * other references, step frames through the fixture, and then read that int along with the trace
 * and the counts of running actions. Clearing the autorelease pool is part of the method, since
 * the pool itself keeps a fresh sprite alive until then.
 */
#include "ActionTestSupport.h"

#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "player/actions/LumekoAction.h"
#include "tests/support/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A sprite that notes the state it had when it was freed.
class MortalSprite : public ScriptedSprite {
  public:
    static MortalSprite* create(int tag, int* stateAtDeath) {
        auto* sprite = new MortalSprite();
        sprite->autorelease();
        dressSprite(sprite, tag, 40, 40, NodeTypeImage);
        sprite->m_stateAtDeath = stateAtDeath;
        return sprite;
    }
    // Writes without a null check, so sprites must come from create(), which sets the pointer, and
    // the int must outlive the sprite.
    ~MortalSprite() override { *m_stateAtDeath = state(); }

  private:
    int* m_stateAtDeath = nullptr;
};

class ActionLifetimeTest : public ActionTest {
  protected:
    // A sprite held by nothing but the frame's pool, its node on layer 0 of the page.
    MortalSprite* loneSprite(int tag, int* stateAtDeath) {
        MortalSprite* sprite = MortalSprite::create(tag, stateAtDeath);
        sprite->setPage(page.get());
        page->getLayers()[0]->addChild(sprite->node());
        return sprite;
    }
    // A runner object for `r` on `target`, performing `body` and then its end callback.
    LumekoAction* runner(ActionProperties* r, LumekoObject* target, LumekoObject* owner,
                         FiniteTimeAction* body) {
        // Each part has to be set before run(): the last test of this file shows that an action
        // given only its target is reported and not started.
        LumekoAction* action = LumekoAction::create(r);
        action->setAction(body, 1);
        action->setTargetObject(target);
        action->setOwner(owner);
        action->setNextState(r->nextState);
        return action;
    }
};

TEST_F(ActionLifetimeTest, AnActionHoldsItsTargetAndOwnerUntilItsEndCallbackHasRun) {
    int targetState = -1, ownerState = -1;
    MortalSprite* target = loneSprite(2, &targetState);
    MortalSprite* owner = loneSprite(1, &ownerState);
    ActionProperties* wait = record(ActionTypeWait);
    wait->nextState = 3;
    runner(wait, target, owner, DelayTime::create(0.1f))->run();
    // Nothing but the action holds the two now.
    AutoreleasePool::current().clear();
    // Four frames: one at progress 0 and three of 1/60 s, which is half of the 0.1 s delay.
    play(0.05f);
    EXPECT_EQ(targetState, -1) << "alive while the action runs";
    EXPECT_EQ(ownerState, -1);
    // Seven more frames pass the 0.1 s mark. The state is noted at destruction, so reading 3
    // proves that the change came before the release.
    play(0.1f);
    EXPECT_EQ(targetState, 3) << "the end callback changed its state, then let it go";
    EXPECT_EQ(ownerState, 1);
    EXPECT_EQ(events("action").back().phase, "end");
}

// A callback earlier in the same step stops the action, the way leaving the page or the book
// does. The end callback after it must do nothing: the record it would read is freed here, and
// the state must stay.
TEST_F(ActionLifetimeTest, AnActionStoppedByAnEarlierCallbackOfItsStepRunsNoEndCallback) {
    // With onPage set the page itself is the action's target and the sprite is merely its owner;
    // otherwise the sprite is the target.
    struct Case {
        const char* name;
        bool onPage;
        std::function<void(LumekoObject* target)> stop;
    };
    const Case cases[] = {
        {"the target stops its actions", false, [](LumekoObject* target) { target->stopAllActions(); }},
        {"the page is left", false, [this](LumekoObject*) { page->exitTransitionStarted(); }},
        {"the page stops its own actions", true, [this](LumekoObject*) { page->stopAllActions(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int targetState = -1;
        MortalSprite* sprite = loneSprite(2, &targetState);
        if (!c.onPage) page->takeOwnershipOnObject(sprite);
        LumekoObject* target = c.onPage ? static_cast<LumekoObject*>(page.get()) : sprite;
        const int stateBefore = target->state();
        records.push_back(std::make_unique<ActionProperties>());
        ActionProperties* r = records.back().get();
        r->type = ActionTypeWait;
        r->nextState = 5;
        // The lambda captures by reference, which holds because it runs in the frames below,
        // within this loop pass. No record is added in between, so records.back() is still this
        // action's record, and r dangles once it is reset.
        auto stopAndForget = CallFuncN::create([&](Node*) {
            c.stop(target);
            records.back().reset();
        });
        runner(r, target, sprite, stopAndForget)->run();
        // Drops what was traced up to the start, so the check for no events sees just what the
        // frames add.
        trace.clear();
        frames(2);
        EXPECT_EQ(target->state(), stateBefore);
        EXPECT_TRUE(events("action").empty()) << "no end";
        EXPECT_EQ(page->getRootLayer()->getNumberOfRunningActions(), 0u);
        // Drops the references left on the page and its layer; the next frame's pool clear then
        // frees the sprite. It must die within this pass, because it writes to the loop's own
        // targetState.
        page->removeObjectWithTag(2, -1);
        page->getLayers()[0]->removeAllChildrenWithCleanup(true);
        frames(1);
        EXPECT_NE(targetState, -1) << "let go of once stopped";
    }
}

TEST_F(ActionLifetimeTest, StoppingThePagesActionsStopsWhatRunsOnItsRootLayer) {
    ScriptedSprite* sprite = addSprite(1);
    // Tag -2 makes the page the target, so the wait runs on the root layer and would set the
    // page's state to 4.
    ActionProperties* wait = record(ActionTypeWait, 0, -2);
    wait->delay = 0.5f;
    wait->nextState = 4;
    ASSERT_NE(fire(sprite, wait), nullptr);
    // Also an engine action the page's bookkeeping does not know.
    page->getRootLayer()->runAction(DelayTime::create(1));
    play(0.1f);
    ASSERT_EQ(page->getRootLayer()->getNumberOfRunningActions(), 2u);

    page->stopAllActions();
    EXPECT_EQ(page->getRootLayer()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(page->hasActiveActions());
    EXPECT_FALSE(wait->isRunning);
    play(1);
    EXPECT_EQ(page->state(), 1) << "the wait never ended";
}

TEST_F(ActionLifetimeTest, AnActionRunBeforeItWasCompletedIsReportedAndDoesNothing) {
    std::vector<std::string> titles;
    setMessageBoxSink([&](const char*, const char* title) { titles.emplace_back(title); });
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* wait = record(ActionTypeWait);
    LumekoAction* incomplete = LumekoAction::create(wait);
    incomplete->setTargetObject(sprite);
    incomplete->run();
    // The sink refers to the local titles, so it is removed before that goes out of scope.
    setMessageBoxSink(nullptr);
    EXPECT_EQ(titles, std::vector<std::string>{"Assert error"});
    EXPECT_FALSE(wait->isRunning);
    EXPECT_FALSE(sprite->hasActiveActions());
    EXPECT_EQ(sprite->node()->getNumberOfRunningActions(), 0u);
}

} // namespace
