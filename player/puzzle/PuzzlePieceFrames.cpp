/*
 * Keeps jigsaw pieces in step with the sprite sheet animation of their source. prepare records the
 * sheet layout and schedules a check on the piece layer, and preparePiece then gives each piece
 * empty slots for its frames. The check asks frameShownBy which frame is up and calls show when it
 * has changed; show fills a slot through makeFrame on first need. Sheet sizes and piece rectangles
 * are kept in pixels, while the engine's sprite rectangles and the arguments of preparePiece are
 * in points, hence the content scale factor.
 */
#include "player/puzzle/PuzzlePieceFrames.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/bridge/HostBridge.h"
#include "player/actions/ActionFactory.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/LumekoPuzzleUtils.h"
#include "player/puzzle/SpritePuzzleState.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {

constexpr const char* kTag = "PuzzlePieceFrames";
// Scheduling and unscheduling must use this same key, or forget would leave the check running.
constexpr const char* kFollowKey = "puzzle-piece-frames";

float contentScale() {
    return Director::getInstance()->getContentScaleFactor();
}

// Why the pieces of this animation cannot follow it, or null when they can.
const char* stillReason(const ActionProperties& animation) {
    // The column count and frame size tested here later serve as divisors, so a zero must be
    // turned away before they reach the state.
    if (animation.columns <= 0) return "its frames are not cut from one sheet";
    if (animation.frameWidth <= 0 || animation.frameHeight <= 0) return "its sheet has no frame size";
    if (animation.startFrame < 0 || animation.endFrame < animation.startFrame) return "it has no frames";
    return nullptr;
}

// The piece's picture of frame k, made now.
SpriteFrame* makeFrame(const SpritePuzzleState& source, SpritePuzzleState& piece, int k) {
    // Finds the cell of the sheet. With firstFrame 2 and 4 columns, k = 3 gives j = 5, which is
    // column 1 of row 1; frames of 100 x 80 then start at (100, 80), and the piece's own rectangle
    // is added to that.
    const int j = source.firstFrame + k;
    const Point origin(source.sheetFrameSize.width * float(j % source.sheetColumns),
                       source.sheetFrameSize.height * float(j / source.sheetColumns));
    const Rect rect(origin.x + piece.frameRect.origin.x, origin.y + piece.frameRect.origin.y,
                    piece.frameRect.size.width, piece.frameRect.size.height);
    LumekoRenderTexture* picture =
        LumekoPuzzleUtils::getPuzzlePieceTexture(SpriteFrame::create(source.sheet.get(), rect), piece.ppi);
    if (!picture) return nullptr;
    // Needs the slots made by preparePiece; k is used as an index without a check here.
    piece.framePictures[size_t(k)] = picture;
    return SpriteFrame::create(picture->getTexture(),
                               Rect(Point(), picture->getTexture()->getContentSizeInPixels()));
}

} // namespace

void PuzzlePieceFrames::prepare(LumekoSprite* source, const ActionProperties& puzzle, int pieces,
                                Size pieceSize) {
    SpritePuzzleState& state = source->puzzleState();
    // Runs before any early return, so a puzzle whose pieces stay still does not keep following
    // the sheet of the previous one.
    forget(state);
    if (!puzzle.pieceAnimated) return;
    ActionProperties* animation = source->getRuningSpecificActionProperties(ActionTypeAnimation);
    if (!animation) return;
    const char* why = stillReason(*animation);
    Texture2D* sheet = why ? nullptr : ActionFactory::getTextureWithFileName(animation->locationPrefix);
    if (!why && !sheet) why = "its sheet cannot be read";
    if (why) {
        printDebugLogJNI(kTag, ("the pieces of object " + std::to_string(source->getTag()) +
                                " stay still: its animation " + why)
                                   .c_str());
        return;
    }
    const float scale = contentScale();
    // Four bytes a pixel for one frame of all pieces. Twelve pieces of 200 x 200 points at scale 2
    // take 400 x 400 x 4 x 12 = 7,680,000 bytes, so 48 MiB affords 6 frames. The lower bounds
    // avoid a division by zero and leave at least one frame even when that alone exceeds the
    // budget.
    const double pieceBytes = double(pieceSize.width * scale) * double(pieceSize.height * scale) * 4 * pieces;
    const int affordable = std::max(1, int(kBudgetBytes / std::max(pieceBytes, 1.0)));
    state.sheet = sheet;
    state.sheetFrameSize = Size(animation->frameWidth, animation->frameHeight);
    state.sheetColumns = animation->columns;
    state.firstFrame = animation->startFrame;
    // endFrame is included: frames 2 to 9 count as 8, which the budget above would cut to 6.
    state.frameCount = std::min(animation->endFrame - animation->startFrame + 1, affordable);
    if (!state.pieceLayer) return;
    // The callback holds `source` as a plain pointer, so the schedule must end before the source
    // goes. An answer of -1 changes nothing and the pieces keep their last picture.
    state.pieceLayer->schedule(
        [source](float) {
            const int frame = frameShownBy(source);
            if (frame >= 0 && frame != source->puzzleState().shownFrame) show(source, frame);
        },
        kFollowKey);
}

// Must follow prepare, whose frameCount sizes the slots; with a count of 0 the piece gets none and
// show passes it by.
void PuzzlePieceFrames::preparePiece(LumekoSprite* source, LumekoSprite* piece, Point offset, Size size) {
    const SpritePuzzleState& state = source->puzzleState();
    if (state.frameCount <= 0) return;
    const float scale = contentScale();
    SpritePuzzleState& own = piece->puzzleState();
    own.frameRect = Rect(offset.x * scale, offset.y * scale, size.width * scale, size.height * scale);
    own.framePictures.assign(size_t(state.frameCount), nullptr);
    piece->pieceSpriteFrames().assign(size_t(state.frameCount), nullptr);
}

void PuzzlePieceFrames::show(LumekoSprite* source, int frame) {
    SpritePuzzleState* state = source ? source->existingPuzzleState() : nullptr;
    if (!state || !state->sheet || frame < 0 || frame >= state->frameCount) return;
    // Recorded before the pictures are made, so one that fails is not tried again on each tick,
    // only when the source comes back to this frame.
    state->shownFrame = frame;
    for (const RefPtr<LumekoSprite>& piece : state->pieces) {
        auto& frames = piece->pieceSpriteFrames();
        if (frames.size() <= size_t(frame) || !piece->getSprite()) continue;
        if (!frames[size_t(frame)]) frames[size_t(frame)] = makeFrame(*state, piece->puzzleState(), frame);
        if (SpriteFrame* picture = frames[size_t(frame)].get()) piece->getSprite()->setSpriteFrame(picture);
    }
}

int PuzzlePieceFrames::frameShownBy(const LumekoSprite* source) {
    const SpritePuzzleState* state = source ? source->existingPuzzleState() : nullptr;
    const Sprite* picture = source ? source->getSprite() : nullptr;
    if (!state || !state->sheet || !picture || picture->getTexture() != state->sheet.get()) return -1;
    const float scale = contentScale();
    const Rect rect = picture->getTextureRect();
    const Size frame = state->sheetFrameSize;
    // Half a pixel of slack absorbs rounding between points and pixels; a larger difference means
    // the source shows something other than one frame of the sheet.
    if (std::fabs(rect.size.width * scale - frame.width) > 0.5f ||
        std::fabs(rect.size.height * scale - frame.height) > 0.5f)
        return -1;
    // The reverse of makeFrame's arithmetic: at scale 2 an origin of (50, 40) points is pixel
    // (100, 80), so frames of 100 x 80 give column 1, row 1, and 4 + 1 - 2 = 3 with 4 columns and
    // firstFrame 2.
    const int column = int(std::lround(rect.origin.x * scale / frame.width));
    const int row = int(std::lround(rect.origin.y * scale / frame.height));
    const int k = row * state->sheetColumns + column - state->firstFrame;
    return k >= 0 && k < state->frameCount ? k : -1;
}

// Call it while pieceLayer is still set, since the schedule is removed through it. The null sheet
// makes show and frameShownBy return early, and shownFrame -1 lets the next puzzle's first frame
// count as a change. Slots held by the pieces are not touched.
void PuzzlePieceFrames::forget(SpritePuzzleState& source) {
    if (source.pieceLayer) source.pieceLayer->unschedule(kFollowKey);
    source.sheet = nullptr;
    source.sheetColumns = 0;
    source.firstFrame = 0;
    source.frameCount = 0;
    source.shownFrame = -1;
}
