#include "PuzzleTestSupport.h"

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "player/book/TraceHook.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/puzzle/PuzzlePieceScript.h"
#include "player/puzzle/PuzzleStart.h"
#include "player/puzzle/SpritePuzzleState.h"
#include "player/util/LumekoGeometry.h"
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace engine;

namespace {

constexpr int kLoose = PuzzlePieceScript::kStateLoose;
constexpr int kSettled = PuzzlePieceScript::kStateSettled;

bool closeTo(Point a, Point b, float tolerance = 0.5f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

class PuzzlePlayTest : public PuzzleTest {
  protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        addSourceAndSpread();
    }
    // The engine point of slot k of the spread picture's grid.
    Point slot(const ActionProperties& puzzle, int k) const {
        const int column = k % puzzle.spreadMatColumns, row = k / puzzle.spreadMatColumns;
        return spread->convertAchorToWorldLocation(
            Point((column + 0.5f) / puzzle.spreadMatColumns, (row + 0.5f) / puzzle.spreadMatRows));
    }
    // Which slot a piece lies in, or -1.
    int slotOf(const ActionProperties& puzzle, const LumekoSprite* p) const {
        for (int k = 0; k < puzzle.spreadMatColumns * puzzle.spreadMatRows; ++k)
            if (closeTo(positionOf(p), slot(puzzle, k))) return k;
        return -1;
    }
    const SpritePuzzleState& sourceState() const { return *source->existingPuzzleState(); }
};

} // namespace

// Nine pieces and six slots: six lie in the slots, small and tilted; three wait off the page in
// the order of their numbers. Each placed piece frees its slot for the next waiting one.
TEST_F(PuzzlePlayTest, WaitingPiecesComeInOneByOneIntoTheFreedSlots) {
    ActionProperties* puzzle = puzzleRecord(3, 3, 3, 2);
    start(puzzle);
    ASSERT_EQ(pieceCount(), 9);
    EXPECT_TRUE(puzzle->isRunning);
    EXPECT_EQ(source->node()->getOpacity(), 76);
    EXPECT_EQ(source->node()->getColor(), Color3B(128, 128, 128));
    EXPECT_EQ(sourceState().pieceLayer->getChildrenCount(), 9u) << "one outline hint a piece";
    play(0.6f);
    std::vector<int> waiting;
    std::set<int> slots;
    for (int i = 0; i < 9; ++i) {
        LumekoSprite* p = piece(i);
        EXPECT_EQ(p->state(), kLoose);
        if (p->hasWaittingNumber()) {
            waiting.push_back(p->getWaittingNumber());
            EXPECT_GT(positionOf(p).x, 100000) << "piece " << i << " waits off the page";
            continue;
        }
        slots.insert(slotOf(*puzzle, p));
        EXPECT_FLOAT_EQ(p->node()->getScaleX(), 0.5f);
        const float tilt = p->node()->getRotation();
        EXPECT_TRUE((tilt >= 11 && tilt <= 19) || (tilt >= -20 && tilt <= -10)) << tilt;
    }
    std::sort(waiting.begin(), waiting.end());
    EXPECT_EQ(waiting, (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4, 5}));

    for (int number : {6, 7, 8}) {
        // Place a piece from a slot; the waiting piece numbered next comes into that slot.
        int placed = -1;
        for (int i = 0; i < 9 && placed < 0; ++i)
            if (piece(i)->state() == kLoose && slotOf(*puzzle, piece(i)) >= 0) placed = i;
        ASSERT_GE(placed, 0);
        const int freed = slotOf(*puzzle, piece(placed));
        dragPiece(piece(placed), homeOf(*puzzle, placed));
        play(1.5f);
        EXPECT_EQ(piece(placed)->state(), kSettled);
        EXPECT_TRUE(closeTo(positionOf(piece(placed)), homeOf(*puzzle, placed)));
        for (int i = 0; i < 9; ++i) {
            if (!piece(i)->hasWaittingNumber() || piece(i)->getWaittingNumber() != number) continue;
            EXPECT_EQ(slotOf(*puzzle, piece(i)), freed) << "waiting piece " << number;
        }
        EXPECT_EQ(source->getWaittingNumber(), number + 1);
    }
}

// Let go away from its home, a piece shrinks, tilts back and returns to its slot in a straight
// line, with the fail sound; let go within the tolerance it snaps home and settles.
TEST_F(PuzzlePlayTest, ADropAwayFromHomeReturnsToTheSlotWithTheFailSound) {
    ASSERT_TRUE(writeWav(folder + "fail.wav"));
    ActionProperties* puzzle = puzzleRecord(2, 2, 2, 2);
    puzzle->failSoundPath = PropertyText((folder + "fail.wav").c_str());
    host.answers.soundFileDuration = 0.1f;
    page->preloadSoundEffect(puzzle->failSoundPath);
    std::vector<std::string> sounds;
    TraceHook::setSink([&sounds](const std::string& event, const std::vector<TraceHook::Field>& fields) {
        if (event == "sound") sounds.push_back(std::get<std::string>(fields.at(0).value));
    });
    start(puzzle);
    play(0.6f);
    LumekoSprite* p = piece(0);
    const Point inSlot = positionOf(p);
    const float tilt = p->node()->getRotation();
    dragPiece(p, Point(900, 100));
    EXPECT_TRUE(closeTo(positionOf(p), Point(900, 100), 12)) << "follows the finger";
    // Half-way back after a tenth of a second: a straight line.
    play(0.1f);
    const Point halfWay = positionOf(p);
    play(0.6f);
    TraceHook::setSink({});
    EXPECT_TRUE(closeTo(positionOf(p), inSlot));
    const Point from(900, 100);
    const float across =
        (halfWay.x - from.x) * (inSlot.y - from.y) - (halfWay.y - from.y) * (inSlot.x - from.x);
    EXPECT_LT(std::fabs(across) / lmkDistance(from, inSlot), 3) << "on the line from the drop to the slot";
    EXPECT_FLOAT_EQ(p->node()->getScaleX(), 0.5f);
    EXPECT_NEAR(p->node()->getRotation(), tilt, 0.5f);
    EXPECT_EQ(p->state(), kLoose);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "effect"), sounds.end()) << "the fail sound";
}

TEST_F(PuzzlePlayTest, TheLastPieceHomeRestoresThePictureAndMovesTheSourceOn) {
    ActionProperties* puzzle = puzzleRecord(2, 2, 2, 2);
    puzzle->nextState = 3;
    auto* follow = new ActionProperties();
    follow->type = ActionTypeFade;
    follow->trigger = TriggerStateChanged;
    follow->localState = 3;
    follow->targetTag = -1;
    follow->duration = 0.1f;
    follow->opacityTo = 0.5f;
    records.emplace_back(follow);
    source->getActions().push_back(follow);
    start(puzzle);
    play(0.6f);
    solve(*puzzle);
    EXPECT_EQ(pieceCount(), 0);
    EXPECT_FALSE(shadow(0));
    EXPECT_FALSE(puzzle->isRunning);
    EXPECT_EQ(sourceState().pieceLayer, nullptr);
    EXPECT_EQ(source->state(), 3);
    EXPECT_EQ(source->node()->getColor(), Color3B(255, 255, 255));
    // The state-change action of the next state ran: the picture was at full opacity before.
    EXPECT_EQ(source->node()->getOpacity(), 127);
    EXPECT_TRUE(logged("PuzzlePlay", "complete"));

    // A new start cuts a new puzzle.
    start(puzzle);
    EXPECT_EQ(pieceCount(), 4);
}

// The last piece's depth record reports it placed while its own action and the runner's end
// callback are still at work on it: on that frame every piece and shadow is still there, and the
// puzzle finishes on the next one. The touch dispatcher lets go of every piece and shadow.
TEST_F(PuzzlePlayTest, TheLastPieceFinishesThePuzzleOneFrameAfterItIsPlaced) {
    ActionProperties* puzzle = puzzleRecord(2, 1, 2, 1);
    puzzle->puzzleShadow = true;
    start(puzzle);
    play(0.6f);
    dragPiece(piece(0), homeOf(*puzzle, 0));
    play(1.5f);
    ASSERT_EQ(sourceState().remainingPieces, 1);
    dragPiece(piece(1), homeOf(*puzzle, 1));
    int waited = 0;
    while (sourceState().remainingPieces > 0 && waited++ < 200)
        frames(1);
    ASSERT_EQ(sourceState().remainingPieces, 0);
    EXPECT_EQ(pieceCount(), 2) << "the pieces stay for the frame in which the last one is placed";
    EXPECT_TRUE(shadow(1));
    EXPECT_TRUE(puzzle->isRunning);
    frames(1);
    EXPECT_EQ(pieceCount(), 0);
    EXPECT_FALSE(shadow(0));
    EXPECT_FALSE(puzzle->isRunning);
    for (const auto& target : LumekoTouchDispatcher::sharedDispatcher()->getTargets())
        EXPECT_LT(target->getTag(), kSourceTag + PuzzlePieceScript::kPieceTagOffset) << "a piece or shadow";
    frames(30);
    EXPECT_EQ(source->node()->getOpacity(), 255);
}

// The trace tells the start apart from the refusals: the first start starts, a second one while
// the puzzle runs is refused as already running, and a puzzle that cannot start says so.
TEST_F(PuzzlePlayTest, StartingAgainWhileThePuzzleRunsDoesNothing) {
    std::vector<std::string> phases;
    TraceHook::setSink([&phases](const std::string& event, const std::vector<TraceHook::Field>& fields) {
        // The puzzle's own events; its pieces' actions start within its start.
        if (event != "action" || std::get<long long>(fields.at(3).value) != ActionTypePuzzle) return;
        std::string line = std::get<std::string>(fields.at(0).value);
        if (fields.size() > 4) line += ": " + std::get<std::string>(fields.at(4).value);
        phases.push_back(line);
    });
    ActionProperties* puzzle = puzzleRecord(2, 2, 2, 2);
    start(puzzle);
    const std::vector<std::string> started(phases);
    phases.clear();
    LumekoSprite* first = piece(0);
    start(puzzle);
    const std::vector<std::string> again(phases);
    phases.clear();
    ActionProperties* broken = puzzleRecord(2, 2, 0, 2);
    start(broken);
    TraceHook::setSink({});
    EXPECT_EQ(pieceCount(), 4);
    EXPECT_EQ(piece(0), first);
    EXPECT_EQ(started, (std::vector<std::string>{"start"}));
    EXPECT_EQ(again, (std::vector<std::string>{"refused: already running"}));
    EXPECT_EQ(phases, (std::vector<std::string>{"refused: the puzzle cannot start"}));
}

// The puzzle refuses before it changes anything: no pieces, no hint, the record free to start.
TEST_F(PuzzlePlayTest, APuzzleThatCannotStartLeavesThePageAsItWas) {
    const struct {
        const char* name;
        int columns, rows, spreadColumns, spreadRows, spreadTag;
        const char* reason;
    } cases[] = {
        {"no spread object", 2, 2, 2, 2, 77, "no picture with tag 77"},
        {"no slots", 2, 2, 0, 2, kSpreadTag, "has no slots"},
        {"no cells", 0, 2, 2, 2, kSpreadTag, "has no cells"},
        {"too fine", 33, 2, 2, 2, kSpreadTag, "finer than 32 x 32"},
    };
    for (const auto& c : cases) {
        ActionProperties* puzzle = puzzleRecord(c.columns, c.rows, c.spreadColumns, c.spreadRows);
        puzzle->pieceSpreadId = c.spreadTag;
        start(puzzle);
        EXPECT_EQ(pieceCount(), 0) << c.name;
        EXPECT_FALSE(puzzle->isRunning) << c.name;
        EXPECT_EQ(source->node()->getOpacity(), 255) << c.name;
        EXPECT_TRUE(logged("PuzzleStart", c.reason)) << c.name;
    }
}

// A piece whose picture cannot be made (here: larger than any texture) breaks the cut: what was
// made goes, the source looks as before, and the record may start again.
TEST_F(PuzzlePlayTest, APieceThatCannotBeMadeTakesTheWholeCutDown) {
    ActionProperties* puzzle = puzzleRecord(2, 1, 2, 1);
    puzzle->puzzleShadow = true;
    source->getSprite()->setTextureRect(Rect(0, 0, 40000, 200));
    start(puzzle);
    EXPECT_EQ(pieceCount(), 0);
    EXPECT_FALSE(puzzle->isRunning);
    EXPECT_EQ(source->node()->getOpacity(), 255);
    EXPECT_EQ(source->node()->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(sourceState().pieceLayer, nullptr);
    EXPECT_TRUE(logged("PuzzleStart", "a piece could not be made"));

    source->getSprite()->setTextureRect(Rect(0, 0, 300, 200));
    start(puzzle);
    EXPECT_EQ(pieceCount(), 2);
}

TEST_F(PuzzlePlayTest, ShadowsLieBehindTheirPiecesAndFadeWhenItIsPlaced) {
    ActionProperties* puzzle = puzzleRecord(2, 2, 2, 2);
    puzzle->puzzleShadow = true;
    start(puzzle);
    play(0.6f);
    LumekoSprite* s = shadow(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->node()->getParent(), piece(0)->node());
    EXPECT_LT(s->node()->getZOrder(), 0);
    EXPECT_EQ(s->node()->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(s->node()->getOpacity(), 51);
    dragPiece(piece(0), homeOf(*puzzle, 0));
    play(1.5f);
    EXPECT_EQ(piece(0)->state(), kSettled);
    EXPECT_EQ(s->node()->getOpacity(), 0);
    solve(*puzzle);
    EXPECT_FALSE(shadow(0));
    EXPECT_FALSE(shadow(3));
}

// Leaving the page stops the puzzle's record, which belongs to the book: on the page built anew
// the puzzle can start again.
TEST_F(PuzzlePlayTest, LeavingThePageLetsThePuzzleStartAgain) {
    ActionProperties* puzzle = puzzleRecord(2, 2, 2, 2);
    start(puzzle);
    ASSERT_TRUE(puzzle->isRunning);
    page->exitTransitionStarted();
    EXPECT_FALSE(puzzle->isRunning);
}

// A portrait page is 1024 points high: the pieces' home boxes and their drag areas are measured
// in the same window, so every piece snaps in at its home.
TEST_F(PuzzlePlayTest, APortraitPagesPiecesSnapAtTheirHomes) {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Size design = view->getDesignResolutionSize();
    const int policy = view->getResolutionPolicy();
    view->setDesignResolutionSize(768, 1024, 2);
    source->node()->setPosition(source->convertToEngineCoord(Point(300, 300), false, -1));
    spread->node()->setPosition(spread->convertToEngineCoord(Point(400, 750), false, -1));
    ActionProperties* puzzle = puzzleRecord(2, 2, 2, 2);
    start(puzzle);
    play(0.6f);
    solve(*puzzle);
    const int left = pieceCount();
    view->setDesignResolutionSize(design.width, design.height, policy);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(puzzle->isRunning);
}

// Still tilted, a piece's box is wider than its home box, so anywhere near home it stands exactly
// within the area: the catch leaves nothing to glide, and the piece must still count as home.
TEST_F(PuzzlePlayTest, APieceBroughtHomeBeforeItStraightensSnapsIn) {
    ActionProperties* puzzle = puzzleRecord(2, 2, 2, 2);
    start(puzzle);
    play(0.6f);
    LumekoSprite* p = piece(3);
    dragPiece(p, homeOf(*puzzle, 3), 3);
    play(1.5f);
    EXPECT_EQ(p->state(), kSettled);
    EXPECT_TRUE(closeTo(positionOf(p), homeOf(*puzzle, 3)));
    EXPECT_EQ(sourceState().remainingPieces, 3);
}
