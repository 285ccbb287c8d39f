/*
 * Gives the puzzle tests a page of their own, pictures with computable pixels, and a finger and
 * frames driven by hand. SetUp installs a recording host and a virtual clock, then makes the page
 * the touch dispatcher's current one; TearDown takes this apart again. A test adds the source and
 * spread pictures first, since records refer to the spread by its tag and starting a puzzle or
 * finding a home needs the source. After that it starts a record and moves time on with frames,
 * directly or through play, dragPiece and solve.
 */
#include "PuzzleTestSupport.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/LumekoAction.h"
#include "player/book/Book.h"
#include "player/book/PageScene.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/puzzle/PuzzlePieceScript.h"
#include "tests/support/OffscreenDirector.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/TestFiles.h"

#include <cmath>

using namespace engine;

namespace {
// The initialiser does the work, running before the tests as the program's statics are set up.
// Nothing reads the pointer, hence the attribute.
[[maybe_unused]] ::testing::Environment* const g_environment = addOffscreenDirector();
} // namespace

// Each colour wraps at 256, so the expected pixel can be computed for any place in the picture:
// (60, 100) gives red 300 % 256 = 44, green 44 and blue 160. Alpha is always 255, so a test can
// tell picture from clear margin.
Color4B patternAt(int x, int y) {
    return Color4B(uint8_t(x * 5 % 256), uint8_t(y * 3 % 256), uint8_t((x + y) % 256), 255);
}

RefPtr<Image> patternImage(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color4B c = patternAt(x, y);
            // Rows are packed without padding, four bytes a pixel: in a picture 10 wide, pixel (2,
            // 1) starts at byte (10 + 2) * 4 = 48.
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    auto image = makeRef<Image>();
    image->initWithRawData(pixels.data(), pixels.size(), width, height);
    return image;
}

LumekoSprite* patternSprite(int tag, int width, int height) {
    RefPtr<Image> image = patternImage(width, height);
    // adopt takes over the reference that new created; retaining it once more would leak the
    // texture.
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithImage(image.get());
    LumekoSprite* sprite = LumekoSprite::create();
    sprite->setNode(Sprite::createWithTexture(texture.get()));
    sprite->setTag(tag);
    sprite->setType(NodeTypeImage);
    return sprite;
}

void PuzzleTest::SetUp() {
    installHostBackend(&host);
    Clock::shared().setMode(Clock::Mode::Virtual);
    // The folder is named after the running test, so tests with different names do not share
    // files.
    folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    FileUtils::getInstance()->setResourceDirectory(folder);
    Book::sharedBook()->setVersion(2.0f);
    page = RefPtr<LumekoPage>::adopt(new LumekoPage(1, false, 2, 0, 2, 2));
    page->getRootLayer()->onEnter();
    LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    // The dispatcher is shared by all tests, so targets are cleared before it is given this test's
    // page.
    dispatcher->removeAllObjects();
    dispatcher->setCurrentPage(page.get());
}

// The order matters: touches end while the page and its objects still exist, actions stop before
// the layer exits, and the page is dropped before the singletons are released. The host goes last
// because it is a member of this fixture and must not stay installed after it.
void PuzzleTest::TearDown() {
    LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    for (const auto& touch : touches)
        dispatcher->touchStoppedMoving(touch.get());
    dispatcher->removeAllObjects();
    dispatcher->setCurrentPage(nullptr);
    if (const auto* all = page->objectList(LumekoPage::kAllObjects)) {
        for (const auto& object : *all)
            object->stopAllActions();
    }
    page->getRootLayer()->onExit();
    EngineContext::actionManager()->removeAllActions();
    page = nullptr;
    releasePlayerSingletons();
    FileUtils::getInstance()->setResourceDirectory("");
    installHostBackend(nullptr);
}

// The place is given in authored coordinates and converted by the sprite itself, after it has been
// given its page and layer.
LumekoSprite* PuzzleTest::addPicture(int tag, int width, int height, Point authored, int z) {
    LumekoSprite* sprite = patternSprite(tag, width, height);
    sprite->setPage(page.get());
    sprite->setLayer(0);
    sprite->setZdepth(z);
    page->addObjectToPage(sprite, -1);
    sprite->node()->setPosition(sprite->convertToEngineCoord(authored, false, -1));
    return sprite;
}

void PuzzleTest::addSourceAndSpread() {
    source = addPicture(kSourceTag, 300, 200, Point(300, 300), 2);
    spread = addPicture(kSpreadTag, 400, 300, Point(750, 450), 1);
}

// The fixture keeps the record alive; callers may change fields before starting it. Grid sizes are
// not checked, so tests can ask for an impossible puzzle. A hint opacity of 30 is a percentage:
// 255 * 0.3 shows as 76.
ActionProperties* PuzzleTest::puzzleRecord(int columns, int rows, int spreadColumns, int spreadRows) {
    records.push_back(std::make_unique<ActionProperties>());
    ActionProperties* a = records.back().get();
    a->type = ActionTypePuzzle;
    a->trigger = TriggerTap;
    a->targetTag = -1;
    a->columns = columns;
    a->rows = rows;
    a->spreadMatColumns = spreadColumns;
    a->spreadMatRows = spreadRows;
    a->pieceSpreadId = kSpreadTag;
    a->hintOpacity = 30;
    a->scaleDownRatio = 0.5f;
    a->generous = 10;
    a->outLineColor = Color4F(1, 0, 0, 1);
    return a;
}

// A refused start returns null as well, so callers must look at isRunning or the pieces to tell
// the two apart.
void PuzzleTest::start(ActionProperties* puzzle) {
    // The puzzle action builds nothing to run: its start is done when it is built.
    EXPECT_EQ(ActionFactory::actionFromObject(source, puzzle, nullptr), nullptr);
}

// Null once the piece has been removed, as happens when the puzzle finishes, so a pointer must not
// be kept past that point.
LumekoSprite* PuzzleTest::piece(int i) const {
    return dynamic_cast<LumekoSprite*>(
        page->objectWithTag(kSourceTag + PuzzlePieceScript::kPieceTagOffset + i, -1));
}

LumekoSprite* PuzzleTest::shadow(int i) const {
    return dynamic_cast<LumekoSprite*>(
        page->objectWithTag(kSourceTag + PuzzlePieceScript::kShadowTagOffset + i, -1));
}

// Counts tags from the piece offset up to, but not including, the shadow offset, so shadows are
// left out.
int PuzzleTest::pieceCount() const {
    int count = 0;
    if (const auto* all = page->objectList(LumekoPage::kAllObjects))
        for (const auto& object : *all)
            if (object->getTag() >= kSourceTag + PuzzlePieceScript::kPieceTagOffset &&
                object->getTag() < kSourceTag + PuzzlePieceScript::kShadowTagOffset)
                ++count;
    return count;
}

// Pieces are numbered row by row from the top, while the anchor's y grows upwards, so the row is
// flipped. In a 3 x 3 cut, piece 1 lies at (0.5, 0.833) and piece 7 at (0.5, 0.167).
Point PuzzleTest::homeOf(const ActionProperties& puzzle, int i) const {
    const int c = i % puzzle.columns, r = i / puzzle.columns;
    return source->convertAchorToWorldLocation(
        Point((c + 0.5f) / puzzle.columns, (puzzle.rows - 0.5f - r) / puzzle.rows));
}

Point PuzzleTest::positionOf(const LumekoSprite* sprite) const {
    return sprite->node()->getPosition();
}

void PuzzleTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        EngineContext::scheduler()->update(kFrame);
        page->getScene()->tick(kFrame);
        // Emptying the pool each frame frees autoreleased objects that nobody retained, so an
        // action has to be handed to a node before frames are played.
        AutoreleasePool::current().clear();
    }
}

void PuzzleTest::play(float seconds) {
    // Rounds up to whole frames, so at least the time asked for is played.
    frames(int(std::ceil(seconds / kFrame)));
}

void PuzzleTest::dragPiece(LumekoSprite* piece, Point to, int steps) {
    LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    // Touches are only ever added, so each drag gets a new id, and TearDown can still stop them
    // all.
    touches.push_back(makeRef<Touch>(int(touches.size()) + 1));
    Touch* finger = touches.back().get();
    const Point from = positionOf(piece);
    finger->setTouchStart(from, sameInGL);
    dispatcher->touchesBegan({finger});
    frames(1);
    for (int k = 1; k <= steps; ++k) {
        // Counting from 1 makes the last move land on the target: three steps over 90 points stop
        // at 30, 60 and 90.
        finger->setTouchMove(from + (to - from) * (float(k) / float(steps)), sameInGL);
        dispatcher->touchesMoved({finger});
        frames(1);
    }
    dispatcher->touchesEnded({finger});
    frames(1);
}

void PuzzleTest::solve(const ActionProperties& puzzle) {
    const int n = puzzle.columns * puzzle.rows;
    for (int placed = 0; placed < n; ++placed) {
        // The next piece lying in a slot (waiting pieces come in as slots free up).
        for (int i = 0; i < n; ++i) {
            LumekoSprite* p = piece(i);
            // A piece that has come in from waiting keeps its number, so its position must tell
            // whether it is still off the page. Missing and settled pieces are skipped too, which
            // lets solve finish a puzzle that is partly done.
            if (!p || p->state() != PuzzlePieceScript::kStateLoose ||
                (p->hasWaittingNumber() && positionOf(p).x > 5000))
                continue;
            dragPiece(p, homeOf(puzzle, i));
            // Long enough for the piece to settle and for the next waiting one to reach the freed
            // slot.
            play(1.5f);
            break;
        }
    }
    play(0.5f);
}

// The tag must match exactly, the text only in part. Earlier messages of the same test match too.
bool PuzzleTest::logged(const std::string& tag, const std::string& part) const {
    for (const auto& call : host.calls())
        if (call.name == "printDebugLog" && call.args[0] == tag &&
            call.args[1].find(part) != std::string::npos)
            return true;
    return false;
}
