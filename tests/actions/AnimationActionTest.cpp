/*
 * Checks how the media action builder turns an animation record into frames, in three modes: cells
 * of a sheet, numbered picture files, and a sequence of cells from the sprite's own sheet. The
 * fixture writes small pictures and offers records that tests adjust before building. Some tests
 * play the built action on a sprite and read its texture and rectangle at chosen times; others
 * inspect the built animation or the log. The book version selects between the first two modes, so
 * tests that depend on it set it before they build.
 */
#include "MediaTestSupport.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Repeat.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "player/actions/MediaActionBuilder.h"
#include "player/objects/LumekoSprite.h"

using namespace engine;

namespace {
// Sheets: 400 x 240 in cells of 100 x 80 (4 columns, 3 rows) for the sheet mode; 400 x 200 in a
// grid of 4 x 2 cells of 100 x 100 for the sequence mode; numbered pictures walk5..walk7.
class AnimationActionTest : public MediaActionTest {
  protected:
    void SetUp() override {
        // The base SetUp has to run first, because the pictures are written to the folder it
        // provides.
        MediaActionTest::SetUp();
        ASSERT_TRUE(writePng(folder + "cells.png", 400, 240, 0, 0, 255));
        ASSERT_TRUE(writePng(folder + "grid.png", 400, 200, 0, 255, 0));
        for (int i = 5; i <= 7; ++i)
            ASSERT_TRUE(
                writePng(folder + "walk" + std::to_string(i) + ".png", 60, 40, uint8_t(40 * i), 0, 0));
        // The stage starts with an empty sprite node, so any picture seen on it later was put
        // there by an animation.
        stage = LumekoSprite::create();
        stage->setNode(Sprite::create());
    }

    // Columns 4, frames 5 to 7 of 100 x 80, over 0.75 s.
    ActionProperties* cellsRecord() {
        // Cells count from 0 along the rows. With 4 columns, cell 5 is column 1 of row 1, at (100,
        // 80), and cell 7 is column 3 of that row, at (300, 80). Both ends belong to the range,
        // hence frameCount 7 - 5 + 1 = 3, and each frame gets 0.75 / 3 = 0.25 s.
        ActionProperties* r = action(ActionTypeAnimation);
        r->locationPrefix = PropertyText("cells.png");
        r->columns = 4;
        r->rows = 3;
        r->frameWidth = 100;
        r->frameHeight = 80;
        r->startFrame = 5;
        r->endFrame = 7;
        r->frameCount = 3;
        r->duration = 0.75f;
        return r;
    }
    // The same record read as numbered pictures of the stem "walk".
    ActionProperties* walkRecord(float delay) {
        // Start frame 5 and frame count 3 carry over and here name walk5.png to walk7.png.
        ActionProperties* r = cellsRecord();
        r->locationPrefix = PropertyText("walk");
        r->delay = delay;
        return r;
    }
    // A sprite showing cell 7 of the 4 x 2 grid, as an animated sprite of that sheet would.
    LumekoSprite* gridSprite() {
        LumekoSprite* sprite = LumekoSprite::create();
        sprite->setFileName("grid.png");
        sprite->setFrameGrid(4, 2);
        // Cell 7 is column 3 of row 1, so its corner is (300, 100). The sequence test plays cells
        // 0 to 2 only, so a return to this cell can't be mistaken for a played frame.
        sprite->setNode(Sprite::createWithTexture(texture("grid.png"), Rect(300, 100, 100, 100)));
        return sprite;
    }
    Texture2D* texture(const std::string& name) {
        // Uses the builder's own lookup. Tests compare the pointers, which relies on one file name
        // giving the same texture object each time.
        return MediaActionBuilder::getTextureWithFileName(name.c_str());
    }
    // The cast is unchecked; it holds because stage and gridSprite() both get a Sprite as their
    // node.
    static Sprite* spriteOf(LumekoObject* object) { return static_cast<Sprite*>(object->node()); }

    RefPtr<LumekoSprite> stage;
};
} // namespace

TEST_F(AnimationActionTest, SheetModeTakesCellsRowByRowAndSpreadsThemOverTheDuration) {
    FiniteTimeAction* built =
        MediaActionBuilder::animatedObjectWithActionProperties(stage.get(), cellsRecord());
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(built->getDuration(), 0.75f);
    Sprite* node = spriteOf(stage.get());
    ActionPlayer player(built, node);
    // Each time lies in the middle of a 0.25 s frame, so rounding at a frame boundary can't change
    // the result.
    const std::pair<float, Rect> shown[] = {
        {0.125f, Rect(100, 80, 100, 80)}, {0.375f, Rect(200, 80, 100, 80)}, {0.625f, Rect(300, 80, 100, 80)}};
    for (const auto& [at, rect] : shown) {
        player.advanceTo(at);
        EXPECT_EQ(node->getTextureRect(), rect) << "at " << at;
        EXPECT_EQ(node->getTexture(), texture("cells.png"));
    }
    player.advanceTo(1.0f);
    EXPECT_TRUE(player.isDone());
    // The last frame stays.
    EXPECT_EQ(node->getTextureRect(), Rect(300, 80, 100, 80));
}

TEST_F(AnimationActionTest, BookVersionChoosesSheetCellsOrNumberedPictures) {
    const struct {
        float version;
        // The switch lies exactly at 2.0: 1.99 still reads numbered pictures.
        bool sheet;
    } cases[] = {{1.5f, false}, {1.99f, false}, {2.0f, true}, {3.0f, true}};
    for (const auto& c : cases) {
        setBook(c.version, 0);
        // The cast passes a null result through, so one check covers both a failed build and an
        // action of another type.
        auto* built = dynamic_cast<Animate*>(
            MediaActionBuilder::animatedObjectWithActionProperties(stage.get(), walkRecord(0.25f)));
        // In the sheet mode the stem names no picture, so nothing can be built.
        if (c.sheet) {
            EXPECT_EQ(built, nullptr) << c.version;
            built = dynamic_cast<Animate*>(
                MediaActionBuilder::animatedObjectWithActionProperties(stage.get(), cellsRecord()));
            ASSERT_NE(built, nullptr) << c.version;
            EXPECT_EQ(built->getAnimation()->getFrames().front().spriteFrame->getTexture(),
                      texture("cells.png"));
            continue;
        }
        ASSERT_NE(built, nullptr) << c.version;
        const auto& frames = built->getAnimation()->getFrames();
        ASSERT_EQ(frames.size(), 3u) << c.version;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(frames[j].spriteFrame->getTexture(), texture("walk" + std::to_string(5 + j) + ".png"));
    }
}

TEST_F(AnimationActionTest, NumberedPicturesShowForTheDelayEachAndTheLastStays) {
    setBook(1.5f, 0);
    FiniteTimeAction* built =
        MediaActionBuilder::animatedObjectWithActionProperties(stage.get(), walkRecord(0.25f));
    ASSERT_NE(built, nullptr);
    // The delay, not the duration, sets the pace.
    EXPECT_FLOAT_EQ(built->getDuration(), 0.75f);
    Sprite* node = spriteOf(stage.get());
    ActionPlayer player(built, node);
    for (int j = 0; j < 3; ++j) {
        // Samples the middle of each picture's 0.25 s, at 0.125, 0.375 and 0.625 s.
        player.advanceTo(0.125f + 0.25f * float(j));
        EXPECT_EQ(node->getTexture(), texture("walk" + std::to_string(5 + j) + ".png")) << j;
        EXPECT_EQ(node->getTextureRect(), Rect(0, 0, 60, 40));
    }
    player.advanceTo(1.0f);
    EXPECT_TRUE(player.isDone());
    // Unlike a sequence, this mode does not put back what the sprite showed before.
    EXPECT_EQ(node->getTexture(), texture("walk7.png"));
}

TEST_F(AnimationActionTest, NumberedPicturesNeverShowShorterThanTheMinimumDelay) {
    setBook(1.5f, 0);
    // Zero, negative and too small delays all rise to 0.03 s; 0.03 itself and anything longer stay
    // as they are.
    const std::pair<float, float> cases[] = {
        {0, 0.03f}, {0.01f, 0.03f}, {-1, 0.03f}, {0.03f, 0.03f}, {0.5f, 0.5f}};
    for (const auto& [delay, expected] : cases) {
        // A new record for each case, since building writes the raised delay back into it.
        ActionProperties* record = walkRecord(delay);
        auto* built = dynamic_cast<Animate*>(
            MediaActionBuilder::animatedObjectWithActionProperties(stage.get(), record));
        ASSERT_NE(built, nullptr) << delay;
        EXPECT_FLOAT_EQ(built->getAnimation()->getDelayPerUnit(), expected) << delay;
        // Stored back, so the runner waits the same raised delay before it starts.
        EXPECT_FLOAT_EQ(record->delay, expected) << delay;
    }
}

TEST_F(AnimationActionTest, SequenceWalksTheListInOrderAndPutsBackTheFrameShownBefore) {
    LumekoSprite* sprite = gridSprite();
    ActionProperties* record = action(ActionTypeAnimation);
    // The record names no picture: the sheet and its grid come from the sprite. Five entries of
    // 0.25 s make 1.25 s, and a cell may appear more than once.
    record->framesSequence = {0, 1, 2, 1, 0};
    record->delay = 0.25f;
    FiniteTimeAction* built = MediaActionBuilder::animatedObjectWithActionProperties(sprite, record);
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(built->getDuration(), 1.25f);
    Sprite* node = spriteOf(sprite);
    // Cells 0 to 2 lie in the top row, so x is 100 times the index and y stays 0.
    const float columnOf[] = {0, 100, 200, 100, 0};
    {
        // The inner scope ends the player before the sprite is checked, so the rectangle is read
        // when the action is over and done with.
        ActionPlayer player(built, node);
        for (int j = 0; j < 5; ++j) {
            player.advanceTo(0.125f + 0.25f * float(j));
            EXPECT_EQ(node->getTextureRect(), Rect(columnOf[j], 0, 100, 100)) << j;
        }
        player.advanceTo(1.5f);
        EXPECT_TRUE(player.isDone());
    }
    EXPECT_EQ(node->getTextureRect(), Rect(300, 100, 100, 100));
    // Building and playing leave the list as it was, so the same record can be used again.
    EXPECT_EQ(record->framesSequence, (std::vector<int>{0, 1, 2, 1, 0}));
}

TEST_F(AnimationActionTest, RepeatedAnimationStartsOverFromItsFirstFrame) {
    FiniteTimeAction* built =
        MediaActionBuilder::animatedObjectWithActionProperties(stage.get(), cellsRecord());
    ASSERT_NE(built, nullptr);
    Sprite* node = spriteOf(stage.get());
    ActionPlayer player(Repeat::create(built, 2), node);
    // One run lasts 0.75 s, so the fourth sample, at 0.875 s, falls 0.125 s into the second run
    // and shows cell 5 again at x = 100.
    const float columnOf[] = {100, 200, 300, 100, 200, 300};
    for (int j = 0; j < 6; ++j) {
        player.advanceTo(0.125f + 0.25f * float(j));
        EXPECT_EQ(node->getTextureRect().origin.x, columnOf[j]) << j;
    }
    player.advanceTo(2.0f);
    EXPECT_TRUE(player.isDone());
}

TEST_F(AnimationActionTest, BrokenAnimationsBuildNothingAndSayWhy) {
    setBook(2.0f, 0);
    const struct {
        const char* name;
        std::function<void(ActionProperties&)> breakIt;
        float version;
        const char* log;
    } cases[] = {
        {"missing sheet", [](ActionProperties& r) { r.locationPrefix = PropertyText("none.png"); }, 2,
         "not found"},
        {"range past the sheet", [](ActionProperties& r) { r.endFrame = 12, r.frameCount = 8; }, 2,
         "outside"},
        {"negative start", [](ActionProperties& r) { r.startFrame = -1, r.frameCount = 9; }, 2, "outside"},
        {"no frame size", [](ActionProperties& r) { r.frameWidth = 0; }, 2, "outside"},
        {"no columns", [](ActionProperties& r) { r.columns = 0; }, 2, "outside"},
        {"missing first picture", [](ActionProperties& r) { r.startFrame = 4; }, 1.5f, "walk4.png"},
        {"missing later picture", [](ActionProperties& r) { r.frameCount = 4; }, 1.5f, "walk8.png"},
    };
    for (const auto& c : cases) {
        // Clears the recorded calls, so a message logged by an earlier case can't satisfy this
        // one.
        host.clearCalls();
        setBook(c.version, 0);
        // The record has to suit the mode that the version selects, or the build would fail for
        // another reason than the one under test.
        ActionProperties* record = c.version < 2 ? walkRecord(0.1f) : cellsRecord();
        c.breakIt(*record);
        // A single missing picture drops the whole animation; no shortened one is returned.
        EXPECT_EQ(MediaActionBuilder::animatedObjectWithActionProperties(stage.get(), record), nullptr)
            << c.name;
        EXPECT_TRUE(logged("MediaActionBuilder", c.log)) << c.name;
    }
}

TEST_F(AnimationActionTest, BrokenSequencesBuildNothingAndSayWhy) {
    const struct {
        const char* name;
        std::vector<int> sequence;
        int columns;
        const char* file;
        const char* log;
    } cases[] = {
        {"index past the grid", {0, 8}, 4, "grid.png", "outside"},
        {"negative index", {-1}, 4, "grid.png", "outside"},
        {"empty sequence", {}, 4, "grid.png", "without frames"},
        {"no grid", {0}, 0, "grid.png", "without a sheet grid"},
        {"missing picture", {0}, 4, "gone.png", "not found"},
    };
    for (const auto& c : cases) {
        host.clearCalls();
        // Each case changes the file name and the grid, so it gets its own sprite.
        LumekoSprite* sprite = gridSprite();
        sprite->setFileName(c.file);
        sprite->setFrameGrid(c.columns, 2);
        ActionProperties* record = action(ActionTypeAnimation);
        record->framesSequence = c.sequence;
        record->delay = 0.1f;
        EXPECT_EQ(MediaActionBuilder::animatedObjectWithActionProperties(sprite, record), nullptr) << c.name;
        EXPECT_TRUE(logged("MediaActionBuilder", c.log)) << c.name;
    }
}

// A sheet cut into 1 x 1 cells and a frame range of millions plays at most 9999 frames over its
// duration; so do a sequence of 20000 frames and a numbered-files animation of 20000 pictures
// (which stops at the first missing one).
TEST_F(AnimationActionTest, OverlongAnimationsPlayTheirFirst9999Frames) {
    setBook(2.0f, 0);
    ASSERT_TRUE(writePng(folder + "pixels.png", 200, 60, 9, 9, 9));
    ActionProperties* pixels = cellsRecord();
    pixels->locationPrefix = PropertyText("pixels.png");
    // 200 x 60 pixels give 12000 cells, so the first 9999 all fit: the last one, 9998, lies in row
    // 49. The range itself runs far past the sheet, and the build succeeds because only the frames
    // that are kept have to lie inside.
    pixels->columns = 200;
    pixels->frameWidth = pixels->frameHeight = 1;
    pixels->startFrame = 0;
    pixels->endFrame = 16777215;
    pixels->frameCount = 16777216;
    pixels->duration = 2;
    ActionProperties* sequence = action(ActionTypeAnimation);
    sequence->framesSequence.assign(20000, 3);
    sequence->delay = 0.1f;
    ActionProperties* walk = walkRecord(0.1f);
    // Only walk5 to walk7 exist, so this one builds nothing, but the message about the limit is
    // still expected.
    walk->frameCount = 20000;
    const struct {
        const char* name;
        LumekoObject* target;
        ActionProperties* record;
        float version;
        const char* log;
        bool built;
    } cases[] = {
        {"sheet of 1 x 1 cells", stage.get(), pixels, 2,
         "animation of 16777216 frames (pixels.png) plays its first 9999", true},
        {"long sequence", gridSprite(), sequence, 2,
         "animation of 20000 frames (grid.png) plays its first 9999", true},
        {"many numbered pictures", stage.get(), walk, 1.5f,
         "animation of 20000 frames (walk) plays its first 9999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearCalls();
        setBook(c.version, 0);
        FiniteTimeAction* built = MediaActionBuilder::animatedObjectWithActionProperties(c.target, c.record);
        EXPECT_TRUE(logged("MediaActionBuilder", c.log));
        if (!c.built) {
            EXPECT_EQ(built, nullptr);
            continue;
        }
        auto* animate = dynamic_cast<Animate*>(built);
        ASSERT_NE(animate, nullptr);
        EXPECT_EQ(animate->getAnimation()->getFrames().size(), 9999u);
    }
    // The sheet's run still lasts its duration.
    setBook(2.0f, 0);
    // The loop ended with version 1.5, so sheet mode had to be chosen again. The 2 s are shared
    // among the 9999 frames kept, about 0.0002 s each, not among the 16777216 asked for.
    FiniteTimeAction* again = MediaActionBuilder::animatedObjectWithActionProperties(stage.get(), pixels);
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->getDuration(), 2.0f);
}
