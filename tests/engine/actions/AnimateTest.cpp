#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Remembers which frame (by its x in the sheet) it was told to show, in order.
class RecordingSprite : public Sprite {
  public:
    void setSpriteFrame(SpriteFrame* frame) override {
        if (frame) shown.push_back(static_cast<int>(frame->getRectInPixels().origin.x));
        Sprite::setSpriteFrame(frame);
    }
    std::vector<int> shown;
};

class AnimateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineContext::reset();
        // Frames are told apart by texture and rectangle; no pixels are needed.
        texture = makeRef<Texture2D>();
        for (int i = 0; i < 4; ++i)
            frames.emplace_back(SpriteFrame::create(texture.get(), Rect(i * 10.0f, 0, 10, 10)));
        sprite = makeRef<RecordingSprite>();
        sprite->setSpriteFrame(frames[3].get()); // what the sprite shows before
        sprite->shown.clear();
        sprite->onEnter();
    }
    // Running actions and their node hold each other until the node is cleaned up, as a scene
    // does when it goes.
    void TearDown() override { sprite->cleanup(); }
    // The sprite's own scheduler: making the first sprite frame may bring up the director, which
    // installs its own pair in the engine context.
    void frames_(int n, float dt) {
        for (int i = 0; i < n; ++i)
            sprite->getScheduler()->update(dt);
    }
    Animation* animation(unsigned loops) {
        return Animation::create({frames[0].get(), frames[1].get(), frames[2].get()}, 0.25f, loops);
    }

    RefPtr<Texture2D> texture;
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<RecordingSprite> sprite;
};

TEST_F(AnimateTest, ShowsEachFrameAtItsTimeAndKeepsTheLast) {
    auto* animate = Animate::create(animation(1));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.75f);
    sprite->runAction(animate);
    frames_(1, 0.25f);
    EXPECT_EQ(sprite->shown, (std::vector<int>{0}));
    frames_(3, 0.25f);
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 10, 20}));
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2].get()));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, OneLongFrameShowsEveryFrameInOrderAndLoopsRepeat) {
    sprite->runAction(Animate::create(animation(2)));
    frames_(1, 0);
    frames_(1, 10.0f);
    // The first pass is cut short by the loop change; the last pass is shown whole.
    EXPECT_EQ(sprite->shown.front(), 0);
    EXPECT_EQ(std::vector<int>(sprite->shown.end() - 3, sprite->shown.end()), (std::vector<int>{0, 10, 20}));

    sprite->shown.clear();
    sprite->runAction(Animate::create(animation(2)));
    frames_(1, 0);
    frames_(6, 0.25f);
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 10, 20, 0, 10, 20}));
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    Animation* restoring = animation(1);
    restoring->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(restoring));
    frames_(5, 0.25f);
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[3].get()));
}

TEST_F(AnimateTest, DelayUnitsStretchFrames) {
    auto* uneven = Animation::create({}, 0.25f);
    uneven->addSpriteFrame(frames[0].get(), 1);
    uneven->addSpriteFrame(frames[1].get(), 2);
    uneven->addSpriteFrame(frames[2].get(), 1);
    sprite->runAction(Animate::create(uneven));
    frames_(3, 0.25f); // 0.5 s in: the second frame still shows
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 10}));
    frames_(1, 0.25f);
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 10, 20}));
}

TEST_F(AnimateTest, ANodeThatIsNotASpriteIsLeftAlone) {
    auto node = makeRef<Node>();
    node->onEnter();
    node->runAction(Animate::create(animation(1)));
    for (int i = 0; i < 5; ++i)
        node->getScheduler()->update(0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

} // namespace
