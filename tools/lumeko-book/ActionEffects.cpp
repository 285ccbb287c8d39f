#include "tools/lumeko-book/ActionEffects.h"

#include "player/document/ActionProperties.h"
#include "player/document/PropertyTypes.h"

#include <algorithm>

namespace {

struct KindEffects {
    int type;
    unsigned effects;
};

constexpr unsigned kMoves = ActionEffects::kGeometry;

// Kinds not listed change nothing of their target's place or looks (sounds, links, waits, texts
// of the canvas, page changes, particles).
constexpr KindEffects kKinds[] = {
    {ActionTypeMove, kMoves},
    {ActionTypeRotateTo, kMoves},
    {ActionTypeRotateBy, kMoves},
    {ActionTypeScale, kMoves},
    {ActionTypeFade, ActionEffects::kVisibility},
    {ActionTypeWaddle, kMoves},
    {ActionTypeDrag, kMoves},
    {ActionTypeConstraintDrag, kMoves},
    {ActionTypeJump, kMoves},
    {ActionTypeBlink, ActionEffects::kVisibility},
    {ActionTypeFlip, kMoves},
    {ActionTypeShear, kMoves},
    {ActionTypeSkewTo, kMoves},
    {ActionTypeSkewBy, kMoves},
    {ActionTypeAnimation, kMoves},
    {ActionTypeFloat, kMoves},
    {ActionTypeSwing, kMoves},
    {ActionTypeSetText, kMoves},
    {ActionTypeSpring, kMoves},
    // A puzzle cuts its picture into pieces that move.
    {ActionTypePuzzle, kMoves | ActionEffects::kVisibility | ActionEffects::kDepth},
    {ActionTypeAddZdepth, ActionEffects::kDepth},
    {ActionTypePuzzlePieceAppear, kMoves | ActionEffects::kVisibility},
    {ActionTypeReturnToAppearPosition, kMoves},
};

// The smallest opacity a fade shows (below it the fade goes to 0).
constexpr float kLeastShownOpacity = 0.001f;
// Books older than this name animation frames as numbered pictures instead of sheet cells.
constexpr float kSheetBookVersion = 2.0f;

} // namespace

unsigned ActionEffects::effectsOf(int type) {
    for (const KindEffects& kind : kKinds)
        if (kind.type == type) return kind.effects;
    return kNone;
}

bool ActionEffects::isDrag(int type) {
    return type == ActionTypeDrag || type == ActionTypeConstraintDrag;
}

bool ActionEffects::setsNextState(const ActionProperties& action) {
    if (action.nextState <= 0 || action.repeat == -1) return false;
    if (isDrag(action.type)) return false;
    return action.type != ActionTypeChangePage && action.type != ActionTypeUnknown;
}

bool ActionEffects::showsTarget(const ActionProperties& action) {
    return action.type == ActionTypeFade && action.opacityTo > kLeastShownOpacity;
}

ActionEffects::AnimationPictures ActionEffects::animationPictures(const ActionProperties& action,
                                                                  float bookVersion) {
    AnimationPictures pictures;
    // Without a frame count the frames are cells of the element's own picture.
    if (action.type != ActionTypeAnimation || action.frameCount <= 0 || action.locationPrefix.isNull())
        return pictures;
    const std::string prefix = action.locationPrefix.get();
    pictures.sheet = bookVersion >= kSheetBookVersion;
    if (pictures.sheet) {
        pictures.names.push_back(prefix);
        return pictures;
    }
    for (int j = 0; j < std::min(action.frameCount, kMaxAnimationFrames); ++j)
        pictures.names.push_back(prefix + std::to_string(action.startFrame + j) + ".png");
    return pictures;
}
