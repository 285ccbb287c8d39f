/*
 * Runs the transitions through the director and checks their life cycle rather than their looks:
 * the order of notifications, the blocking of touches, the final swap to the incoming scene and
 * what is left behind. A table of factories lets the same checks run on many kinds. The tests
 * follow one pattern: replaceScene() with a transition, frames until the running scene is the
 * incoming one, then a comparison of the shared log. The cases beyond the normal run are a refused
 * scene, a zero duration, a turn replaced midway and pages that start the next turn from their own
 * notification.
 */
#include "TransitionFixture.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/transitions/TransitionCrossFade.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/transitions/TransitionFadeRows.h"
#include "engine/transitions/TransitionFadeTiles.h"
#include "engine/transitions/TransitionJumpZoom.h"
#include "engine/transitions/TransitionMoveIn.h"
#include "engine/transitions/TransitionPageTurn.h"
#include "engine/transitions/TransitionRadial.h"
#include "engine/transitions/TransitionRotoZoom.h"
#include "engine/transitions/TransitionShrinkGrow.h"
#include "engine/transitions/TransitionSlideIn.h"
#include "engine/transitions/TransitionSplit.h"
#include "engine/transitions/TransitionTurnOffTiles.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace transitiontest {
namespace {

using Factory = std::function<TransitionScene*(float, Scene*)>;

struct Kind {
    const char* name;
    // Takes the duration in seconds and the incoming scene; the outgoing one is not passed.
    Factory make;
};

// Test listings show the kind's name, not the bytes of the factory.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

// Both the parameterised test and the test of pages that turn as they appear walk this table, so a
// new row is covered by both. The second one derives its number of turns from the table's size.
const Kind kKinds[] = {
    {"MoveInL", [](float d, Scene* s) { return TransitionMoveIn::create(d, s, TransitionEdge::Left); }},
    {"MoveInR", [](float d, Scene* s) { return TransitionMoveIn::create(d, s, TransitionEdge::Right); }},
    {"MoveInT", [](float d, Scene* s) { return TransitionMoveIn::create(d, s, TransitionEdge::Top); }},
    {"MoveInB", [](float d, Scene* s) { return TransitionMoveIn::create(d, s, TransitionEdge::Bottom); }},
    {"SlideInL", [](float d, Scene* s) { return TransitionSlideIn::create(d, s, TransitionEdge::Left); }},
    {"SlideInR", [](float d, Scene* s) { return TransitionSlideIn::create(d, s, TransitionEdge::Right); }},
    {"SlideInT", [](float d, Scene* s) { return TransitionSlideIn::create(d, s, TransitionEdge::Top); }},
    {"SlideInB", [](float d, Scene* s) { return TransitionSlideIn::create(d, s, TransitionEdge::Bottom); }},
    {"ShrinkGrow", [](float d, Scene* s) { return TransitionShrinkGrow::create(d, s); }},
    {"CrossFade", [](float d, Scene* s) { return TransitionCrossFade::create(d, s); }},
    {"Fade", [](float d, Scene* s) { return TransitionFade::create(d, s); }},
    {"TurnOffTiles", [](float d, Scene* s) { return TransitionTurnOffTiles::create(d, s); }},
    {"FadeTR",
     [](float d, Scene* s) {
         return TransitionFadeTiles::create(d, s, TransitionFadeTiles::Toward::TopRight);
     }},
    {"FadeBL",
     [](float d, Scene* s) {
         return TransitionFadeTiles::create(d, s, TransitionFadeTiles::Toward::BottomLeft);
     }},
    {"FadeUp",
     [](float d, Scene* s) { return TransitionFadeRows::create(d, s, TransitionFadeRows::Toward::Up); }},
    {"FadeDown",
     [](float d, Scene* s) { return TransitionFadeRows::create(d, s, TransitionFadeRows::Toward::Down); }},
    {"RadialCW",
     [](float d, Scene* s) { return TransitionRadial::create(d, s, TransitionRadial::Sweep::Clockwise); }},
    {"RadialCCW",
     [](float d, Scene* s) {
         return TransitionRadial::create(d, s, TransitionRadial::Sweep::CounterClockwise);
     }},
    {"SplitCols",
     [](float d, Scene* s) { return TransitionSplit::create(d, s, TransitionSplit::Along::Columns); }},
    {"SplitRows",
     [](float d, Scene* s) { return TransitionSplit::create(d, s, TransitionSplit::Along::Rows); }},
    {"RotoZoom", [](float d, Scene* s) { return TransitionRotoZoom::create(d, s); }},
    {"JumpZoom", [](float d, Scene* s) { return TransitionJumpZoom::create(d, s); }},
    {"PageTurn", [](float d, Scene* s) { return TransitionPageTurn::create(d, s, false); }},
    {"PageTurnBack", [](float d, Scene* s) { return TransitionPageTurn::create(d, s, true); }},
};

class EveryTransition : public TransitionTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(EveryTransition, RunsToItsEndWithTheUsualNotificationOrder) {
    Director* director = Director::getInstance();
    TransitionScene* transition = GetParam().make(0.5f, m_in.get());
    ASSERT_NE(transition, nullptr);
    director->replaceScene(transition);

    int frames = 0;
    bool sawTransition = false;
    // Lies below any progress from 0 upwards, so the first comparison passes even when the
    // transition has not advanced yet.
    float lastProgress = -1;
    // The limit of 120 frames ends the loop when the swap does not happen; the assertion on the
    // running scene then reports it.
    while (director->getRunningScene() != m_in.get() && frames < 120) {
        // The count is raised after the call, so this captures the sixteenth frame, about half-way
        // through the 30 or so that 0.5 s takes.
        frame(frames == 15);
        ++frames;
        // On the frame that swaps scenes the running scene is already m_in, and touches are
        // expected to be on again, so these checks are skipped there.
        if (director->getRunningScene() == transition) {
            sawTransition = true;
            EXPECT_GE(transition->getProgress(), lastProgress);
            lastProgress = transition->getProgress();
            EXPECT_FALSE(TouchDispatcher::getInstance()->isDispatchEvents()) << "touches reach a moving page";
        }
        // After one frame only the starting pair may be logged; out.exit and in.enterFinished
        // belong to the end of the transition.
        if (frames == 1) {
            EXPECT_EQ(m_log, (std::vector<std::string>{"out.exitStarted", "in.enter"}));
        }
    }
    EXPECT_TRUE(sawTransition);
    ASSERT_EQ(director->getRunningScene(), m_in.get());
    // 0.5 s at 60 frames a second, plus the frame that starts it and the one that swaps scenes.
    EXPECT_NEAR(frames, 31, 1);
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"out.exitStarted", "in.enter", "out.exit", "in.enterFinished"}));
    EXPECT_TRUE(m_in->isRunning());
    EXPECT_FALSE(m_out->isRunning());
    EXPECT_TRUE(TouchDispatcher::getInstance()->isDispatchEvents());
    ASSERT_NE(m_frame, nullptr) << "the midway frame was not drawn";

    // Afterwards the incoming scene is shown as it is, untransformed.
    frame(true);
    EXPECT_EQ(m_in->getPosition(), Point(0, 0));
    EXPECT_FLOAT_EQ(m_in->getScale(), 1.0f);
    for (const Point& p : {Point(5, 5), Point(kWidth / 2, kHeight / 2), Point(kWidth - 5, kHeight - 5)})
        EXPECT_TRUE(near(pixel(p.x, p.y), kBlue))
            << GetParam().name << " at " << p.x << "," << p.y << " " << str(pixel(p.x, p.y));
    EXPECT_EQ(m_log.size(), 4u) << "no second enter of the incoming scene";
}

INSTANTIATE_TEST_SUITE_P(AllKinds, EveryTransition, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             // The name becomes part of the test's name, so GoogleTest needs it to
                             // be unique in the table and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(TransitionTest, RefusesAMissingOrAlreadyRunningIncomingScene) {
    EXPECT_EQ(TransitionCrossFade::create(1, nullptr), nullptr);
    // m_out has been the running scene since SetUp, so it would be both the outgoing and the
    // incoming scene.
    EXPECT_EQ(TransitionMoveIn::create(1, m_out.get(), TransitionEdge::Left), nullptr);
}

TEST_F(TransitionTest, ZeroOrBadDurationFinishesOnTheFirstUpdate) {
    Director* director = Director::getInstance();
    // A negative duration is not refused: the transition is created and its duration becomes 0.
    TransitionScene* t = TransitionShrinkGrow::create(-3, m_in.get());
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->getDuration(), 0);
    director->replaceScene(t);
    // Three frames leave room for starting the transition, finishing it and swapping the scenes.
    // The log must still hold the full sequence, in the same order as for a normal duration.
    frame();
    frame();
    frame();
    EXPECT_EQ(director->getRunningScene(), m_in.get());
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"out.exitStarted", "in.enter", "out.exit", "in.enterFinished"}));
}

TEST_F(TransitionTest, ATransitionReplacedMidwayDoesNotHijackTheDirector) {
    Director* director = Director::getInstance();
    // At 60 frames a second 0.2 s is about 12 frames, so the five drawn below leave this
    // transition unfinished.
    director->replaceScene(TransitionCrossFade::create(0.2f, m_in.get()));
    for (int i = 0; i < 5; ++i)
        frame();
    // A second turn while the first is still animating.
    RefPtr<RecordingScene> third = RecordingScene::create("third", m_log, Color4B(0, 255, 0, 255));
    // Removes out.exitStarted and in.enter of the first turn, which is why the expected log below
    // has exits for these two scenes without their earlier entries.
    m_log.clear();
    TransitionScene* second = TransitionMoveIn::create(0.5f, third.get(), TransitionEdge::Left);
    ASSERT_NE(second, nullptr);
    director->replaceScene(second);
    frame();
    EXPECT_EQ(director->getRunningScene(), second);
    // The second turn needs about 30 frames; 60 leaves a margin and still ends the loop if the
    // third scene does not take over.
    for (int i = 0; i < 60 && director->getRunningScene() != third.get(); ++i)
        frame();
    EXPECT_EQ(director->getRunningScene(), third.get());
    // Both scenes of the first turn leave with it; the newest scene enters once.
    EXPECT_EQ(m_log, (std::vector<std::string>{"third.enter", "out.exit", "in.exitStarted", "in.exit",
                                               "third.enterFinished"}));
    EXPECT_FALSE(m_out->isRunning());
    EXPECT_FALSE(m_in->isRunning());
}

// A page that turns to another as soon as it has appeared, as a book's page-appeared trigger does.
class TurningScene : public RecordingScene {
  public:
    using RecordingScene::RecordingScene;
    void onEnterTransitionDidFinish() override {
        // Logs enterFinished before the callback starts the next turn, so the page's own arrival
        // comes first in the log.
        RecordingScene::onEnterTransitionDidFinish();
        if (onAppeared) onAppeared();
    }
    // May be empty, in which case the page stays where it is.
    std::function<void()> onAppeared;
};

TEST_F(TransitionTest, PagesThatTurnAsTheyAppearLeaveNothingBehind) {
    Director* director = Director::getInstance();
    // The baseline for the leak check at the end: the registry must be back at this size after the
    // last turn.
    const size_t texturesBefore = TextureReloadRegistry::getInstance()->size();
    RefPtr<TurningScene> pages[2] = {makeRef<TurningScene>("a", m_log, kRed),
                                     makeRef<TurningScene>("b", m_log, kBlue)};
    // Two rounds through the table: with its 24 kinds that makes 48 turns.
    const int kTurns = 2 * static_cast<int>(std::size(kKinds));
    int turns = 0;
    std::vector<RefPtr<Scene>> outgoing;
    for (int i : {0, 1}) {
        // The index is captured by value because the loop variable is gone when the callback runs;
        // the other locals are captured by reference and have to live as long as the callback is
        // set.
        pages[i]->onAppeared = [&, i] {
            // Ends the chain, so the page that appears after the last turn stays on screen.
            if (turns == kTurns) return;
            // Page i turns to the other one, 1 - i, while the counter steps through the kinds and
            // wraps at the table's end. At 0.05 s a turn animates for about three frames.
            TransitionScene* t = kKinds[turns++ % std::size(kKinds)].make(0.05f, pages[1 - i].get());
            ASSERT_NE(t, nullptr);
            // Keeps a reference to the outgoing scene, so that it can still be examined after the
            // turn is over.
            outgoing.push_back(t->getOutScene());
            director->replaceScene(t);
        };
    }
    // A plain replacement without a transition; the appearance of the first page sets off the
    // chain.
    director->replaceScene(pages[0].get());
    // Goes on until the last turn has been started and has also finished, since the counter
    // reaches kTurns while that turn is still to run. The limit allows ten frames a turn.
    for (int i = 0; i < kTurns * 10 && (turns < kTurns || director->getRunningScene()->isTransitionScene());
         ++i)
        frame();
    frame(true);

    ASSERT_EQ(turns, kTurns);
    // The pages alternate from page 0, so an even number of turns ends on it: 48 % 2 = 0, the red
    // page.
    Scene* last = pages[kTurns % 2].get();
    EXPECT_EQ(director->getRunningScene(), last);
    // The page goes out, not the turn that brought it in (which would keep every turn before it).
    EXPECT_EQ(std::count_if(outgoing.begin(), outgoing.end(),
                            [](const RefPtr<Scene>& s) { return s->isTransitionScene(); }),
              0);
    EXPECT_EQ(outgoing.front(), pages[0].get());
    EXPECT_EQ(TextureReloadRegistry::getInstance()->size(), texturesBefore)
        << "a turn kept its render target";
    EXPECT_TRUE(TouchDispatcher::getInstance()->isDispatchEvents());
    // Every page that entered left again, except the one shown.
    for (const char* name : {"a", "b"}) {
        const auto count = [&](const std::string& what) {
            return std::count(m_log.begin(), m_log.end(), name + what);
        };
        // Is 1 for the page on screen, which has entered once more than it has left. With 48 turns
        // page a enters 25 times and leaves 24 times; page b does both 24 times.
        const int shown = last == pages[0].get() ? std::string(name) == "a" : std::string(name) == "b";
        EXPECT_EQ(count(".enter"), count(".exit") + shown) << name;
        EXPECT_EQ(count(".enterFinished"), count(".enter")) << name;
    }
    EXPECT_TRUE(near(pixel(kWidth / 2, kHeight / 2), kTurns % 2 ? kBlue : kRed));
    // The callbacks refer to locals of this test, while the director still holds the page on
    // screen after the body returns.
    for (RefPtr<TurningScene>& page : pages)
        page->onAppeared = nullptr;
}

} // namespace
} // namespace transitiontest
