/*
 * Turns a source frame and a piece description into the node of a jigsaw piece or of its shadow.
 * piecePicture comes first and stores the description in the sprite's puzzle state; finishPiece
 * later reads the shadow flag and cell index from there. A piece also places an outline on the
 * hint layer of its source, which is found through the tag in the record.
 */
#include "player/puzzle/PuzzlePieceFactory.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/LumekoPage.h"
#include "player/document/NodeProperties.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/LumekoPuzzleUtils.h"
#include "player/puzzle/PuzzlePieceScript.h"
#include "player/puzzle/SpritePuzzleState.h"

#include <string>

using namespace engine;

namespace {

constexpr const char* kTag = "PuzzlePieceFactory";

// The source a piece is cut from: the record carries its tag, and it holds the hint layer.
SpritePuzzleState* sourceState(LumekoPage* page, int tag) {
    // A missing object, one that is not a sprite, one without puzzle state and one without a piece
    // layer all give null, so the caller has a single case to handle.
    auto* source = page ? dynamic_cast<LumekoSprite*>(page->objectWithTag(tag, -1)) : nullptr;
    SpritePuzzleState* state = source ? source->existingPuzzleState() : nullptr;
    return state && state->pieceLayer ? state : nullptr;
}

bool addOutlineHint(SpritePuzzleState& piece, LumekoPage* page, const NodeProperties& record,
                    SpriteFrame* frame, PPI ppi) {
    SpritePuzzleState* source = sourceState(page, record.tag);
    if (!source) {
        printDebugLogJNI(
            kTag, ("piece of object " + std::to_string(record.tag) + " has no puzzle to join").c_str());
        return false;
    }
    // `ppi` is a copy, so the description stored for the piece keeps its own outlineOnly value.
    ppi.outlineOnly = true;
    LumekoRenderTexture* outline = LumekoPuzzleUtils::getPuzzlePieceTexture(frame, ppi);
    Sprite* hint = outline ? Sprite::createWithTexture(outline->getTexture()) : nullptr;
    if (!hint) return false;
    hint->setOpacity(255);
    hint->setScaleX(record.scaleX);
    hint->setScaleY(record.scaleY);
    hint->setRotation(record.rotation);
    // The home is authored; the hint layer lies on the page layer, in the window's points.
    const float height = Director::getInstance()->getWinSize().height;
    // Turns a y counted from the top into one counted from the bottom: in a window 768 high, 100
    // becomes 668.
    hint->setPosition(Point(record.location.x, height - record.location.y));
    source->pieceLayer->addChild(hint);
    piece.outlineHint = hint;
    piece.outlinePicture = outline;
    return true;
}

} // namespace

Sprite* PuzzlePieceFactory::piecePicture(LumekoSprite* sprite, LumekoPage* page, const NodeProperties& record,
                                         SpriteFrame* frame, const PPI& ppi) {
    LumekoRenderTexture* picture = LumekoPuzzleUtils::getPuzzlePieceTexture(frame, ppi);
    Sprite* node = picture ? Sprite::createWithTexture(picture->getTexture()) : nullptr;
    if (!node) return nullptr;
    SpritePuzzleState& state = sprite->puzzleState();
    // The state is filled before the hint is tried, so a piece that fails there returns null with
    // its description and picture already stored.
    state.ppi = ppi;
    state.picture = picture;
    if (!ppi.isShadow && !addOutlineHint(state, page, record, frame, ppi)) return nullptr;
    return node;
}

void PuzzlePieceFactory::finishPiece(LumekoSprite* sprite) {
    const SpritePuzzleState& state = sprite->puzzleState();
    const int offset =
        state.ppi.isShadow ? PuzzlePieceScript::kShadowTagOffset : PuzzlePieceScript::kPieceTagOffset;
    // Adds to the tag the sprite already has, so this must run once per sprite; a second call
    // would add the offset and index again.
    sprite->setTag(sprite->getTag() + offset + state.ppi.index);
    if (sprite->node()) sprite->node()->setTag(sprite->getTag());
    sprite->setPixelHitTest(true);
}
