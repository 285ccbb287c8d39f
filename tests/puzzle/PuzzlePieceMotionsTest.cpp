/*
 * Checks the builders in PuzzlePieceMotions by what they do to one piece: where the builder puts
 * it before any action runs, and where the action leaves it. The fixture places the piece on a
 * page and stores its authored slot in the puzzle state. Each test then fills in a record, calls
 * the builder, runs the action it returns and plays frames through the PuzzleTest helpers.
 */
#include "PuzzleTestSupport.h"

#include "engine/actions/FiniteTimeAction.h"
#include "engine/scene/Node.h"
#include "player/puzzle/PuzzlePieceMotions.h"
#include "player/puzzle/SpritePuzzleState.h"
#include "tests/support/PlayerTestSupport.h"

#include <cmath>

using namespace engine;

namespace {

// A 100 x 100 piece whose slot is authored (300, 400), engine (300, 368).
class PuzzlePieceMotionsTest : public PuzzleTest {
  protected:
    // The base SetUp must come first, because it creates the page that the piece joins here. (999,
    // 999) is neither a start nor a slot in these tests, so a piece still lying there was not
    // moved by the builder.
    void SetUp() override {
        PuzzleTest::SetUp();
        piece = LumekoSprite::create();
        dressSprite(piece, 1000005, 100, 100, NodeTypeImage);
        piece->setPage(page.get());
        page->addObjectToPage(piece, -1);
        piece->node()->setPosition(Point(999, 999));
        piece->puzzleState().appearPosition = Point(300, 400);
    }
    // The fixture owns the record, and its address stays valid when records grows because the
    // vector holds only pointers. Take a new record for each build: the builder may rewrite its
    // type, as the growth test shows.
    ActionProperties* appear(int type) {
        records.push_back(std::make_unique<ActionProperties>());
        ActionProperties* a = records.back().get();
        a->type = ActionTypePuzzlePieceAppear;
        a->appearType = type;
        a->duration = 1;
        return a;
    }
    LumekoSprite* piece = nullptr;
};

const Point kSlot(300, 368);
// Half the diagonal of the 100 x 100 piece, about 70.71. A centre this far beyond an edge keeps
// the piece out of view at whatever angle it is turned: type 1 starts at x -70.71, type 2 at
// 1094.71.
const float kHalfDiagonal = std::sqrt(50.0f * 50 + 50.0f * 50);

} // namespace

TEST_F(PuzzlePieceMotionsTest, EachAppearTypeStartsWhereItSaysAndEndsInTheSlot) {
    const struct {
        int type;
        Point start;
        bool builds;
    } cases[] = {
        {0, kSlot, false},
        {1, {-kHalfDiagonal, 368}, true},
        {2, {1024 + kHalfDiagonal, 368}, true},
        {3, {300, 768 + kHalfDiagonal}, true},
        {4, {300, -kHalfDiagonal}, true},
        {5, {300, 768 + kHalfDiagonal}, true},
        {6, {300, -kHalfDiagonal}, true},
        {7, kSlot, true},
        {8, kSlot, true},
        {9, kSlot, false},
    };
    for (const auto& c : cases) {
        // The previous case left the piece in its slot, so it is moved away again. Types 0 and 9
        // build no action, yet the builder itself must still put the piece into the slot.
        piece->node()->setPosition(Point(999, 999));
        piece->node()->setScale(1);
        // Starting at 10 degrees rather than 0 shows that the entrance turns relative to the angle
        // the piece already has.
        piece->node()->setRotation(10);
        FiniteTimeAction* action =
            PuzzlePieceMotions::puzzlePieceAppearWidthActionProperties(piece, appear(c.type));
        EXPECT_EQ(action != nullptr, c.builds) << "type " << c.type;
        EXPECT_NEAR(positionOf(piece).x, c.start.x, 0.01f) << "type " << c.type;
        EXPECT_NEAR(positionOf(piece).y, c.start.y, 0.01f) << "type " << c.type;
        if (!action) continue;
        piece->node()->runAction(action);
        play(1.1f);
        EXPECT_NEAR(positionOf(piece).x, kSlot.x, 0.01f) << "type " << c.type;
        EXPECT_NEAR(positionOf(piece).y, kSlot.y, 0.01f) << "type " << c.type;
        EXPECT_NEAR(piece->node()->getScaleX(), 1, 1e-4f) << "type " << c.type;
        // Adding 720 keeps the value from going negative for up to two turns backwards: an end at
        // -350 gives -360 + 720 = 360, and the remainder is 0.
        const float turn = std::fmod(piece->node()->getRotation() - 10 + 720, 360);
        EXPECT_NEAR(turn, 0, 1e-3f) << "type " << c.type << " turns whole turns";
    }
}

// The tumbling entrances arc up to 200 points beside the straight way; the growing ones start
// from nothing and become scales for good.
TEST_F(PuzzlePieceMotionsTest, TumblesArcAndGrowthsStartFromNothing) {
    piece->node()->setScale(1);
    piece->node()->setRotation(0);
    FiniteTimeAction* tumble = PuzzlePieceMotions::puzzlePieceAppearWidthActionProperties(piece, appear(6));
    piece->node()->runAction(tumble);
    float highest = 0;
    for (int frame = 0; frame < 66; ++frame) {
        frames(1);
        // The turn runs evenly: it tells how far along the way the piece is.
        const float t = std::min(piece->node()->getRotation(), 360.0f) / 360;
        // The height on the straight way at the same moment: half-way, at t 0.5, it is about
        // 148.6, so a piece then at 348.6 is 200 above it.
        const float straight = -kHalfDiagonal + (kSlot.y + kHalfDiagonal) * t;
        highest = std::max(highest, positionOf(piece).y - straight);
    }
    EXPECT_NEAR(highest, 200, 1);
    // The growth has to return to the scale the piece had before the build, here 0.5, so the later
    // check stays below 0.5 and not below 1.
    piece->node()->setScale(0.5f);

    ActionProperties* grow = appear(7);
    FiniteTimeAction* growth = PuzzlePieceMotions::puzzlePieceAppearWidthActionProperties(piece, grow);
    EXPECT_EQ(piece->node()->getScaleX(), 0);
    EXPECT_EQ(grow->type, ActionTypeScale);
    piece->node()->runAction(growth);
    play(0.5f);
    EXPECT_GT(piece->node()->getScaleX(), 0.1f);
    EXPECT_LT(piece->node()->getScaleX(), 0.5f);
}

TEST_F(PuzzlePieceMotionsTest, TheWayBackIsAStraightMoveToTheSlot) {
    // Only the record is borrowed from appear(); its type and duration are replaced before use.
    ActionProperties* back = appear(0);
    back->type = ActionTypeReturnToAppearPosition;
    back->duration = 0.2f;
    piece->node()->setPosition(Point(700, 100));
    piece->node()->runAction(PuzzlePieceMotions::actionReturnAppearPosition(piece, back));
    play(0.1f);
    // On the line from (700, 100) to the slot, part of the way there.
    const float t = (700 - positionOf(piece).x) / 400;
    EXPECT_GT(t, 0.2f);
    EXPECT_LT(t, 0.8f);
    // The progress t is read from x, which covers 400 points, and y must have covered the same
    // share of its 268: at x 500, t is 0.5 and y must be 234. The bounds on t are wide because the
    // line is tested here, not the pace.
    EXPECT_NEAR(positionOf(piece).y, 100 + 268 * t, 0.01f);
    play(0.15f);
    EXPECT_EQ(positionOf(piece), kSlot);
}
