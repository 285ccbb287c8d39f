/*
 * Makes the actions that bring a jigsaw piece to its slot, either on first appearance or on a
 * later return. The appearance puts the node at its starting place or scale at once and hands back
 * an action for the caller to run. Both entry points take the target from the appearPosition in
 * the piece's puzzle state, converted to engine coordinates, so that state must be filled first.
 */
#include "player/puzzle/PuzzlePieceMotions.h"

#include "engine/actions/EaseBack.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "player/actions/LumekoJump.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/SpritePuzzleState.h"
#include "player/util/LumekoGeometry.h"

using namespace engine;

namespace {

constexpr float kEaseRate = 3;
constexpr float kArcHeight = 200;
constexpr float kFullTurn = 360;

enum AppearType : int {
    AppearAtOnce = 0,
    AppearFromLeft = 1,
    AppearFromRight = 2,
    AppearFromTop = 3,
    AppearFromBottom = 4,
    AppearTumblingFromTop = 5,
    AppearTumblingFromBottom = 6,
    AppearGrowing = 7,
    AppearGrowingTurning = 8,
};

// The engine point of the piece's slot.
Point slotOf(LumekoObject* piece) {
    // An object that is not a sprite, or has no puzzle state, falls back to the converted zero
    // point.
    auto* sprite = dynamic_cast<LumekoSprite*>(piece);
    const SpritePuzzleState* state = sprite ? sprite->existingPuzzleState() : nullptr;
    return piece->convertToEngineCoord(state ? state->appearPosition : Point(), false, -1);
}

FiniteTimeAction* moveIn(Node* node, Point from, Point to, float t) {
    node->setPosition(from);
    return EaseIn::create(MoveTo::create(t, to), kEaseRate);
}

// Turn and jump run side by side for the same time, and the turn is a full 360 degrees, so the
// piece lands with the rotation it started with.
FiniteTimeAction* tumbleIn(LumekoObject* piece, Point from, Point to, float t, float height) {
    piece->node()->setPosition(from);
    return Spawn::create(
        {RotateBy::create(t, kFullTurn), LumekoJump::createJumpTo(t, to.x, to.y, height, piece)});
}

FiniteTimeAction* growIn(Node* node, Point at, float t, ActionProperties* record, bool turning) {
    // The final scale must be read before setScale(0) below, or the piece would grow to nothing.
    // The axes are kept apart because they may differ.
    const float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    node->setPosition(at);
    node->setScale(0);
    // Its end is a scale's end from now on.
    record->type = ActionTypeScale;
    ActionInterval* grow = ScaleTo::create(t, scaleX, scaleY);
    if (!turning) return grow;
    // Each half gets its own easing, so size and angle both run a little past their end and settle
    // back together.
    return Spawn::create({EaseBackOut::create(grow), EaseBackOut::create(RotateBy::create(t, kFullTurn))});
}

} // namespace

// A null result is not only a failure: it also comes back when the piece was simply put on its
// slot and there is nothing to run. The growing kinds change the record's type as well, so a
// caller that needs the original type must read it before this call.
FiniteTimeAction* PuzzlePieceMotions::puzzlePieceAppearWidthActionProperties(LumekoObject* piece,
                                                                             ActionProperties* record) {
    Node* node = piece ? piece->node() : nullptr;
    if (!node || !record) return nullptr;
    const Point q = slotOf(piece);
    Size size = node->getContentSize();
    if (auto* sprite = dynamic_cast<Sprite*>(node)) size = sprite->getTextureRect().size;
    // Half the diagonal of the scaled piece, the farthest a corner lies from its centre at any
    // rotation. A 60 x 80 piece at scale 1 gives 50, so from the left it starts at x = -50, just
    // out of the window even while turning.
    const float d =
        lmkDistance(0, 0, size.width * node->getScaleX() / 2, size.height * node->getScaleY() / 2);
    const Size window = Director::getInstance()->getWinSize();
    const float t = record->duration;
    switch (record->appearType) {
    case AppearFromLeft:
        return moveIn(node, Point(-d, q.y), q, t);
    case AppearFromRight:
        return moveIn(node, Point(window.width + d, q.y), q, t);
    case AppearFromTop:
        return moveIn(node, Point(q.x, window.height + d), q, t);
    case AppearFromBottom:
        return moveIn(node, Point(q.x, -d), q, t);
    case AppearTumblingFromTop:
        return tumbleIn(piece, Point(q.x, window.height + d), q, t, -kArcHeight);
    case AppearTumblingFromBottom:
        return tumbleIn(piece, Point(q.x, -d), q, t, kArcHeight);
    case AppearGrowing:
    case AppearGrowingTurning:
        return growIn(node, q, t, record, record->appearType == AppearGrowingTurning);
    default:
        // AppearAtOnce and any value outside the list end here, so an unknown type still leaves
        // the piece on its slot.
        node->setPosition(q);
        return nullptr;
    }
}

// Unlike the appearance, this leaves the node where it is, so the move starts from wherever the
// piece lies when the action begins. The slot is read now, and a later change of appearPosition
// does not redirect the move.
FiniteTimeAction* PuzzlePieceMotions::actionReturnAppearPosition(LumekoObject* piece,
                                                                 ActionProperties* record) {
    if (!piece || !piece->node() || !record) return nullptr;
    return MoveTo::create(record->duration, slotOf(piece));
}
