#include "PuzzleTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "player/objects/NodeFactory.h"
#include "player/puzzle/PuzzlePieceFrames.h"
#include "player/puzzle/SpritePuzzleState.h"

using namespace engine;

namespace {

// A sheet of three 80 x 80 frames side by side, showing the pattern; the source shows frame 0.
class PuzzlePieceFramesTest : public PuzzleTest {
  protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        ASSERT_TRUE(patternImage(240, 80)->saveToFile(folder + "sheet.png", false));
        source = LumekoSprite::create();
        source->setNode(NodeFactory::getSpriteWithFileName("sheet.png"));
        ASSERT_NE(source->getSprite(), nullptr);
        source->getSprite()->setTextureRect(Rect(0, 0, 80, 80));
        source->setTag(kSourceTag);
        source->setType(NodeTypeAnimatedSprite);
        source->setPage(page.get());
        page->addObjectToPage(source, -1);
        source->node()->setPosition(Point(200, 500));
        spread = addPicture(kSpreadTag, 400, 300, Point(750, 450), 1);
        records.push_back(std::make_unique<ActionProperties>());
        animation = records.back().get();
        animation->type = ActionTypeAnimation;
        animation->trigger = TriggerTap;
        animation->locationPrefix = PropertyText("sheet.png");
        animation->columns = 3;
        animation->rows = 1;
        animation->frameWidth = animation->frameHeight = 80;
        animation->startFrame = 0;
        animation->endFrame = 2;
        animation->frameCount = 3;
        source->getActions().push_back(animation);
    }
    void TearDown() override {
        PuzzleTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    // The colour in the middle of piece i's current picture.
    Color4B middleOf(LumekoSprite* p) {
        const SpritePuzzleState& state = *p->existingPuzzleState();
        for (size_t k = 0; k < state.framePictures.size(); ++k)
            if (state.framePictures[k] &&
                p->getSprite()->getTexture() == state.framePictures[k]->getTexture())
                return middleOfTarget(state.framePictures[k].get());
        return middleOfTarget(state.picture.get());
    }
    static Color4B middleOfTarget(LumekoRenderTexture* target) {
        RefPtr<Image> image = target->newImage(false);
        return image->getPixel(image->getWidth() / 2, image->getHeight() / 2);
    }
    ActionProperties* animation = nullptr;
};

} // namespace

// The pieces show the frame their source shows; a frame's pictures are made when it first shows.
TEST_F(PuzzlePieceFramesTest, PiecesFollowTheFrameOfTheSourcesSheet) {
    ActionProperties* puzzle = puzzleRecord(2, 1, 2, 1);
    puzzle->pieceAnimated = true;
    start(puzzle);
    ASSERT_EQ(pieceCount(), 2);
    LumekoSprite* left = piece(0);
    ASSERT_EQ(left->pieceSpriteFrames().size(), 3u);
    frames(1);
    // The left piece's middle is the middle of the left cell: sheet pixel (20, 40) of the frame.
    EXPECT_EQ(middleOf(left), patternAt(20, 40));
    EXPECT_EQ(left->pieceSpriteFrames()[2], nullptr) << "not made before it shows";

    source->getSprite()->setTextureRect(Rect(160, 0, 80, 80));
    frames(1);
    EXPECT_NE(left->pieceSpriteFrames()[2], nullptr);
    EXPECT_EQ(left->pieceSpriteFrames()[1], nullptr);
    EXPECT_EQ(middleOf(left), patternAt(160 + 20, 40));
    EXPECT_EQ(middleOf(piece(1)), patternAt(160 + 60, 40));

    source->getSprite()->setTextureRect(Rect(0, 0, 80, 80));
    frames(1);
    EXPECT_EQ(middleOf(left), patternAt(20, 40));
}

// Frames that are not cut from one sheet cannot be followed (their division by the columns would
// divide by zero): the pieces keep their picture.
TEST_F(PuzzlePieceFramesTest, AnimationsOfNumberedFilesLeaveThePiecesStill) {
    const struct {
        const char* name;
        int columns;
        float frameWidth;
    } cases[] = {{"numbered files", 0, 80}, {"no frame size", 3, 0}};
    for (const auto& c : cases) {
        animation->columns = c.columns;
        animation->frameWidth = c.frameWidth;
        ActionProperties* puzzle = puzzleRecord(2, 1, 2, 1);
        puzzle->pieceAnimated = true;
        start(puzzle);
        ASSERT_EQ(pieceCount(), 2) << c.name;
        EXPECT_TRUE(piece(0)->pieceSpriteFrames().empty()) << c.name;
        source->getSprite()->setTextureRect(Rect(160, 0, 80, 80));
        frames(1);
        EXPECT_EQ(middleOf(piece(0)), patternAt(20, 40)) << c.name;
        EXPECT_TRUE(logged("PuzzlePieceFrames", "stay still")) << c.name;
        source->getSprite()->setTextureRect(Rect(0, 0, 80, 80));
        source->deleteAllPuzzlePiece();
    }
}

// However many frames the animation has, the pieces keep room for no more frames than the memory
// budget buys at their size (made only as they show): a long sheet costs no more than that.
TEST_F(PuzzlePieceFramesTest, ALongAnimationIsCappedByTheFrameBudget) {
    animation->endFrame = 99999;
    animation->frameCount = 100000;
    ActionProperties* puzzle = puzzleRecord(2, 1, 2, 1);
    puzzle->pieceAnimated = true;
    start(puzzle);
    ASSERT_EQ(pieceCount(), 2);
    // Two pieces of two cells by two (80 x 160 pixels, 4 bytes each) a frame.
    const size_t affordable = size_t(PuzzlePieceFrames::kBudgetBytes / (2.0 * 80 * 160 * 4));
    EXPECT_EQ(piece(0)->pieceSpriteFrames().size(), affordable);
    EXPECT_LT(affordable, 100000u);
    frames(1);
    size_t made = 0;
    for (const auto& frame : piece(0)->pieceSpriteFrames())
        made += frame != nullptr;
    EXPECT_EQ(made, 1u) << "only the frame shown";
}
