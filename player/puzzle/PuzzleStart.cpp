/*
 * Starts a jigsaw on a sprite: it checks that the cut is possible, clears an earlier puzzle, dims
 * the picture to a hint and cuts it into pieces with scripts and shadows. The geometry shared by
 * the pieces is gathered once in a Cut, which addPiece reads and extends in index order. Pieces
 * and shadows are recorded on the source as soon as they are made, so a cut that fails halfway can
 * be taken apart again. Only when all pieces exist do they join touch handling and get the start
 * trigger that sets their scripts going.
 */
#include "player/puzzle/PuzzleStart.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/document/NodeProperties.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/objects/LumekoSprite.h"
#include "player/objects/NodeFactory.h"
#include "player/puzzle/LumekoPuzzleUtils.h"
#include "player/puzzle/PuzzlePieceFrames.h"
#include "player/puzzle/PuzzlePieceScript.h"
#include "player/puzzle/PuzzlePlay.h"
#include "player/puzzle/SpritePuzzleState.h"
#include "player/util/LumekoGeometry.h"
#include "player/util/LumekoRandom.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kTag = "PuzzleStart";
constexpr float kPi = 3.14159265358979f;
// The same strength as the 0.2 in the shadow's properties: 0.2 * 255 = 51.
constexpr uint8_t kShadowOpacity = 51;
// A shadow lies a little to the lower right of its piece.
constexpr float kShadowRight = 1.05f;
// Counted from the bottom, while the script counts from the top with 1.05. For a picture 100 high,
// 47.5 from below and 52.5 from above are the same spot, so the shadow does not jump when its
// first record plays.
constexpr float kShadowDown = 0.95f;

// The authored point (top-left origin, y down) of a point of the window. Homes and slots are
// authored points of the pieces, whatever the anchors of the source and the spread object.
Point authored(Point world) {
    // With a window 768 high, a point at height 700 becomes y = 68.
    return Point(world.x, Director::getInstance()->getWinSize().height - world.y);
}

LumekoSprite* spreadObject(LumekoPage* page, const ActionProperties& puzzle) {
    auto* spread = dynamic_cast<LumekoSprite*>(page->objectWithTag(puzzle.pieceSpreadId, -1));
    return spread && spread->node() ? spread : nullptr;
}

// The geometry of one cut, the same for every piece.
struct Cut {
    // Plain pointers, good only during the cut; the caller holds the reference that keeps the
    // source alive.
    LumekoSprite* source = nullptr;
    ActionProperties* puzzle = nullptr;
    LumekoSprite* spread = nullptr;
    LumekoPage* page = nullptr;
    Texture2D* texture = nullptr;
    Rect rect;
    // Size of one cell in points of the unscaled picture; the sprite's scale is kept apart and
    // applied to the piece.
    float cellW = 0, cellH = 0;
    float scaleX = 1, scaleY = 1, rotation = 0;
    int zBase = 0;
    int slots = 0;
    // Entry i is the slot of piece i. Values from `slots` upward have no place on the spread and
    // mean that the piece waits.
    std::vector<int> order;
    // The shapes made so far, in index order; a new piece's shape is made with these at hand.
    std::vector<PPI> ppis;
};

// Every start shuffles the slots anew: entry i is exchanged with a random entry.
std::vector<int> shuffledOrder(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n; ++i)
        std::swap(order[size_t(i)], order[size_t(lmkRandom() % n)]);
    // Entries are only swapped, so each slot number occurs exactly once and no two pieces share a
    // slot.
    return order;
}

Point slotOf(const Cut& cut, int k) {
    const ActionProperties& p = *cut.puzzle;
    // Must come before the division into column and row, which would place a waiting piece beyond
    // the spread's last row.
    if (k >= cut.slots) return Point(PuzzleStart::kParkingX, PuzzleStart::kParkingY);
    const int column = k % p.spreadMatColumns, row = k / p.spreadMatColumns;
    // The middle of the slot as a fraction of the spread picture. On 4 columns by 2 rows, slot 5
    // is column 1, row 1, which gives (0.375, 0.75).
    const Point fraction((column + 0.5f) / p.spreadMatColumns, (row + 0.5f) / p.spreadMatRows);
    return authored(cut.spread->convertAchorToWorldLocation(fraction));
}

std::unique_ptr<NodeProperties> pieceProperties(const Cut& cut, int i, Point home, ActionList script) {
    auto props = std::make_unique<NodeProperties>();
    props->type = NodeTypeImage;
    props->tag = cut.source->getTag();
    props->parentTag = -1;
    props->scaleX = cut.scaleX;
    props->scaleY = cut.scaleY;
    props->opacity = 1;
    props->rotation = cut.rotation;
    props->touchOnTransparent = false;
    props->location = home;
    // The same depth the script gives a loose piece, so a piece starts in the band it returns to
    // after a drop.
    props->z = cut.zBase + i;
    props->layer = cut.source->getLayer();
    props->anchor = Point(0, 0);
    props->actions = std::move(script);
    return props;
}

// The shadow hangs on its piece and is moved by the piece's records. The shape is taken by value,
// so marking it as a shadow leaves the piece's own shape alone.
bool addShadow(const Cut& cut, LumekoSprite* piece, const NodeProperties& pieceProps, SpriteFrame* frame,
               PPI ppi, Size pieceSize) {
    NodeProperties props = pieceProps;
    // Without records of its own, a shadow does not react to the triggers by which the piece
    // plays.
    props.actions = ActionList();
    // Scale and rotation are neutral because the parent piece already has them; copied over, they
    // would count twice.
    props.scaleX = props.scaleY = 1;
    props.rotation = 0;
    props.opacity = 0.2f;
    props.flipX = props.flipY = false;
    // Below zero, so that it is drawn behind the piece it hangs on.
    props.z = -1;
    ppi.isShadow = true;
    auto* shadow = dynamic_cast<LumekoSprite*>(NodeFactory::nodeWithProperties(cut.page, &props, frame, ppi));
    if (!shadow) return false;
    const int sourceTag = cut.source->getTag();
    shadow->setOwnerTag(sourceTag);
    shadow->node()->setColor(Color3B(0, 0, 0));
    shadow->node()->setOpacity(kShadowOpacity);
    // Recorded before it joins the page, so that deleteAllPuzzlePiece can find it even when a
    // later piece fails.
    cut.source->puzzleState().shadows.emplace_back(shadow);
    shadow->setParentTag(piece->getTag());
    shadow->node()->setPosition(
        Point(pieceSize.width / 2 * kShadowRight, pieceSize.height / 2 * kShadowDown));
    cut.page->addObjectToPage(shadow, sourceTag);
    return true;
}

// One piece with its script, on the page; null (logged) when its picture cannot be made.
LumekoSprite* addPiece(Cut& cut, int i) {
    const ActionProperties& puzzle = *cut.puzzle;
    const PPI ppi = LumekoPuzzleUtils::createRandomPPI(cut.ppis, puzzle, i);
    cut.ppis.push_back(ppi);
    const int c = i % puzzle.columns, r = i / puzzle.columns;
    // The picture is two cells by two, centred on its cell, which leaves half a cell on each side
    // for the parts that reach into neighbours. With cells of 100 by 80, column 1, row 0 starts at
    // (50, -40) from the picture's corner and measures 200 by 160; edge pieces thus reach outside
    // the picture.
    const Rect pieceRect(cut.rect.origin.x + c * cut.cellW - cut.cellW / 2,
                         cut.rect.origin.y + r * cut.cellH - cut.cellH / 2, 2 * cut.cellW, 2 * cut.cellH);
    // The rectangle is in points and the frame is cut in pixels: at a factor of 2, 50 points
    // become 100 pixels.
    const float scale = Director::getInstance()->getContentScaleFactor();
    SpriteFrame* frame =
        SpriteFrame::create(cut.texture, Rect(pieceRect.origin.x * scale, pieceRect.origin.y * scale,
                                              pieceRect.size.width * scale, pieceRect.size.height * scale));
    // The middle of the cell on the source. Rows count from the top but anchors from the bottom,
    // so with 3 rows, row 0 lies at 2.5 / 3 of the height.
    const Point home = authored(cut.source->convertAchorToWorldLocation(
        Point((c + 0.5f) / puzzle.columns, (puzzle.rows - 0.5f - r) / puzzle.rows)));
    const int k = cut.order[size_t(i)];

    PuzzlePieceScript::Piece p;
    p.sourceTag = cut.source->getTag();
    p.zBase = cut.zBase;
    p.sourceDepth = cut.source->getZdepth();
    p.ppi = ppi;
    p.spreadPoint = slotOf(cut, k);
    p.rotation = cut.rotation;
    p.home = home;
    p.frameRect = pieceRect;
    // The upright box around the piece as it lies on the page, so the size is scaled first and the
    // angle turned from degrees into radians.
    p.homeBox =
        lmkObbToAabb(home, Size(pieceRect.size.width * cut.scaleX, pieceRect.size.height * cut.scaleY),
                     cut.rotation * kPi / 180);
    std::unique_ptr<NodeProperties> props =
        pieceProperties(cut, i, home, PuzzlePieceScript::createPuzzlePieceActionProperties(puzzle, p));
    auto* piece =
        dynamic_cast<LumekoSprite*>(NodeFactory::nodeWithProperties(cut.page, props.get(), frame, ppi));
    if (!piece) return nullptr;
    SpritePuzzleState& state = piece->puzzleState();
    // Entered at once, so that a failure further down still leaves the piece where the clean-up
    // finds it.
    cut.source->puzzleState().pieces.emplace_back(piece);
    piece->node()->setScaleX(cut.scaleX);
    piece->node()->setScaleY(cut.scaleY);
    cut.page->addObjectToPage(piece, -1);
    // The slot number doubles as the place in the queue: piecePlaced calls in the piece whose
    // number equals the source's.
    if (k >= cut.slots) {
        piece->setHasWaittingNumber(true);
        piece->setWaittingNumber(k);
    }
    piece->setOwnerTag(cut.source->getTag());
    // A dropped piece goes back to this point. For a waiting piece it is the parking point until
    // piecePlaced stores a freed slot.
    state.appearPosition = p.spreadPoint;
    PuzzlePieceFrames::preparePiece(cut.source, piece,
                                    Point(c * cut.cellW - cut.cellW / 2, r * cut.cellH - cut.cellH / 2),
                                    pieceRect.size);
    const bool shadowed = !puzzle.puzzleShadow || addShadow(cut, piece, *props, frame, ppi, pieceRect.size);
    // Moved only after addShadow has read them. From here on the piece's state owns the properties
    // its node was made from.
    state.properties = std::move(props);
    return shadowed ? piece : nullptr;
}

void becomeHint(LumekoSprite* source, const ActionProperties& puzzle) {
    Node* node = source->node();
    SpritePuzzleState& state = source->puzzleState();
    // Saved for a start that fails; a completed puzzle goes to full opacity and white instead.
    state.opacityBefore = node->getOpacity();
    state.colorBefore = node->getColor();
    // The setting is a percentage: 40 becomes 102. Clamping keeps values outside 0 to 100 from
    // wrapping in the eight-bit opacity.
    node->setOpacity(uint8_t(std::clamp(puzzle.hintOpacity / 100 * 255, 0.0f, 255.0f)));
    node->setColor(Color3B(128, 128, 128));
}

void restoreLook(LumekoSprite* source) {
    const SpritePuzzleState& state = source->puzzleState();
    source->node()->setOpacity(state.opacityBefore);
    source->node()->setColor(state.colorBefore);
}

void logRefusal(const LumekoObject* source, const std::string& why) {
    printDebugLogJNI(kTag, ("the puzzle of object " + std::to_string(source ? source->getTag() : 0) +
                            " does not start: " + why)
                               .c_str());
}

} // namespace

// An empty text means that the puzzle can start. Nothing is changed here, and the order matters:
// the page is checked before its layers are read, and the counts before they are divided by.
std::string PuzzleStart::refusal(LumekoSprite* source, const ActionProperties& puzzle) {
    LumekoPage* page = source ? source->getPage() : nullptr;
    if (!source || !source->getSprite() || !source->getSprite()->getTexture())
        return "it has no picture to cut";
    if (!page) return "it is on no page";
    if (source->getLayer() < 0 || source->getLayer() >= int(page->getLayers().size()))
        return "it is in a layer the page does not have";
    if (puzzle.columns <= 0 || puzzle.rows <= 0)
        return "a cut of " + std::to_string(puzzle.columns) + " x " + std::to_string(puzzle.rows) +
               " has no cells";
    if (puzzle.columns > kMostColumns || puzzle.rows > kMostRows)
        return "a cut of " + std::to_string(puzzle.columns) + " x " + std::to_string(puzzle.rows) +
               " is finer than " + std::to_string(kMostColumns) + " x " + std::to_string(kMostRows);
    const Size size = source->getSprite()->getTextureRect().size;
    if (size.width / puzzle.columns < 1 || size.height / puzzle.rows < 1)
        return "its cells would be smaller than a point";
    if (puzzle.spreadMatColumns <= 0 || puzzle.spreadMatRows <= 0)
        return "a spread of " + std::to_string(puzzle.spreadMatColumns) + " x " +
               std::to_string(puzzle.spreadMatRows) + " has no slots";
    if (!spreadObject(page, puzzle))
        return "no picture with tag " + std::to_string(puzzle.pieceSpreadId) + " to spread the pieces on";
    return "";
}

// Does its work at once and returns null on success as well as on refusal, so the result does not
// tell whether the puzzle started. A record already running is left alone without a log line.
FiniteTimeAction* PuzzleStart::bePuzzleActionProperties(LumekoObject* target, ActionProperties* puzzle) {
    if (!target || !puzzle || puzzle->isRunning) return nullptr;
    auto* source = dynamic_cast<LumekoSprite*>(target);
    if (const std::string why = refusal(source, *puzzle); !why.empty()) {
        logRefusal(target, why);
        return nullptr;
    }
    RefPtr<LumekoSprite> keep(source);
    LumekoPage* page = source->getPage();
    auto& puzzles = page->getPuzzleSprites();
    // Entered only once, however often the puzzle is started again.
    if (std::find(puzzles.begin(), puzzles.end(), source) == puzzles.end()) puzzles.emplace_back(source);
    // Taken from the whole layer, so the pieces' depths start from its highest object.
    const int zBase = page->getMaxZdepthAtLayer(source->getLayer());
    PuzzlePlay::deleteAllPuzzlePiece(source);
    // Set after the clean-up, which clears the running mark of the record the source had before.
    puzzle->isRunning = true;
    SpritePuzzleState& state = source->puzzleState();
    state.puzzleRecord = puzzle;
    Layer* hints = Layer::create();
    page->getLayers()[size_t(source->getLayer())]->addChild(hints, source->getZdepth());
    state.pieceLayer = hints;
    becomeHint(source, *puzzle);
    state.remainingPieces = puzzle->rows * puzzle->columns;
    // While the puzzle runs, the source shares the owner tag of its pieces and shadows, so the
    // bursts, which look for their target inside the puzzle, can name it.
    source->setOwnerTag(source->getTag());
    if (!cut(source, puzzle, spreadObject(page, *puzzle), zBase)) {
        // Also lets the record start again. The look is restored separately, as the clean-up does
        // not touch the source's opacity or colour.
        PuzzlePlay::deleteAllPuzzlePiece(source);
        restoreLook(source);
        logRefusal(source, "a piece could not be made");
        return nullptr;
    }
    LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    // A copy, since the triggers below run actions that may change the state's list.
    const std::vector<RefPtr<LumekoSprite>> pieces = state.pieces;
    // On a page that is not the current one, the pieces are not handed to the dispatcher here.
    // Sorting once after the loop is enough for all of them.
    if (dispatcher->getCurrentPage() == page) {
        for (const RefPtr<LumekoSprite>& piece : pieces)
            dispatcher->addTargetedObject(piece.get());
        dispatcher->sortTargetedObjects();
    }
    // A separate loop, so that the first piece's actions already find all other pieces on the
    // page.
    for (const RefPtr<LumekoSprite>& piece : pieces)
        piece->activateActionsWithInfo(TriggerPuzzleStarted, nullptr);
    return nullptr;
}

bool PuzzleStart::cut(LumekoSprite* source, ActionProperties* puzzle, LumekoSprite* spread, int zBase) {
    Cut cut;
    cut.source = source;
    cut.puzzle = puzzle;
    cut.spread = spread;
    cut.page = source->getPage();
    cut.texture = source->getSprite()->getTexture();
    cut.rect = source->getSprite()->getTextureRect();
    cut.cellW = cut.rect.size.width / puzzle->columns;
    cut.cellH = cut.rect.size.height / puzzle->rows;
    cut.scaleX = source->node()->getScaleX();
    cut.scaleY = source->node()->getScaleY();
    cut.rotation = source->node()->getRotation();
    cut.zBase = zBase;
    cut.slots = puzzle->spreadMatColumns * puzzle->spreadMatRows;
    // The first waiting piece has exactly this number, so the first freed slot goes to it.
    source->setWaittingNumber(cut.slots);
    const int n = puzzle->rows * puzzle->columns;
    lmkSeedRandomWithTime();
    cut.order = shuffledOrder(n);
    // Comes before the loop, as addPiece hands each piece to the same frame store.
    PuzzlePieceFrames::prepare(source, *puzzle, n, Size(2 * cut.cellW, 2 * cut.cellH));
    // Stops at the first failure and leaves the pieces made so far to the caller, which takes them
    // apart.
    for (int i = 0; i < n; ++i)
        if (!addPiece(cut, i)) return false;
    return true;
}
