/*
 * Turns a puzzle's settings and one piece's geometry into the list of action records the piece
 * plays. Small helpers fill parts of a record and return it, so records are built by nesting
 * calls, and the main method lists them by trigger and state. Control then runs through the
 * piece's states: the start makes it loose, a drop at home fitted, the short move home placed, and
 * the last turn settled. The record played on settling carries the source's tag, by which
 * PuzzlePlay finds the puzzle and counts the piece. The particle records are appended at the end.
 */
#include "player/puzzle/PuzzlePieceScript.h"

#include "player/document/ActionProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/input/SpriteDragger.h"
#include "player/util/LumekoRandom.h"

#include <algorithm>
#include <array>
#include <string>

using engine::Point;

namespace {

constexpr int kAnyState = -1;
constexpr int kStopSameKind = 5;
constexpr int kEaseOutElastic = 11;
// The puzzle's type that freezes a fitted piece where it is let go; the other snaps it in.
constexpr int kPuzzleTypeFreeze = 1;
// Also the length of the way back to the slot and the delay before a dropped piece loses its
// lifted depth: kept equal, they hold the piece on top until it has arrived.
constexpr float kStepTime = 0.2f;
// A placed piece is reported only after a turn of this length, so the value also sets how soon the
// next waiting piece can be called in.
constexpr float kSettleTime = 0.5f;
// The shadow's fade waits this long too, the time its slide under the placed piece takes.
constexpr float kHomingTime = 0.1f;
constexpr float kAppearTime = 1;
// Shadows sit a little to the lower right of their piece, further while it is lifted.
constexpr float kShadowOffset = 1.05f;

// The particle presets of a placed piece, by the record's particle type.
struct ParticlePreset {
    int type;
    // Entries past pictureCount are null, so the count must match the names given.
    std::array<const char*, 5> pictures;
    int pictureCount;
    // The presets are filled by position: a field added or moved here must be added or moved in
    // each preset as well.
    float speed, speedVar;
    float endRadius, endRadiusVar;
    float life, lifeVar;
    float startSpin, startSpinVar;
    float emitted;
    float startSize, startSizeVar;
    float endSize, endSizeVar;
};

constexpr int kParticleStars = 1;
constexpr int kParticleDots = 2;
constexpr int kParticleNotes = 3;

const std::array<ParticlePreset, 3>& particlePresets() {
    static const std::array<ParticlePreset, 3> presets = {{
        {kParticleDots,
         {"Particle/circle.png"},
         1,
         200,
         30,
         6.9f,
         65.9f,
         0.35f,
         0.78f,
         0,
         0,
         50,
         13.34f,
         13.1f,
         8.52f,
         0},
        {kParticleNotes,
         {"Particle/note1.png", "Particle/note2.png", "Particle/note3.png", "Particle/note4.png",
          "Particle/note5.png"},
         5,
         200,
         48,
         6.9f,
         65.9f,
         0.07f,
         0.58f,
         7,
         180,
         10,
         33.52f,
         5.37f,
         0,
         0},
        // Stars: also every other particle type.
        {kParticleStars,
         {"Particle/star.png"},
         1,
         200,
         30,
         43,
         33.71f,
         0.05f,
         0.56f,
         0,
         0,
         50,
         0,
         22.22f,
         1.45f,
         26.34f},
    }};
    return presets;
}

const ParticlePreset& presetFor(int particleType) {
    for (const ParticlePreset& p : particlePresets())
        if (p.type == particleType) return p;
    // An unknown type gets the last preset, so a new one must be put before the stars.
    return particlePresets().back();
}

// A record of the piece's own script: it acts on the piece in any state and changes no state,
// unless the row says otherwise; its target is looked up among the pieces of its puzzle.
ActionProperties* row(int type, int trigger, int localState, float duration) {
    // Handed out as a raw pointer; the callers here pass it on to the script's list.
    auto* a = new ActionProperties();
    a->type = type;
    a->trigger = trigger;
    a->targetTag = -1;
    a->localState = localState;
    a->targetState = -1;
    a->localNextState = -1;
    a->nextState = -1;
    a->duration = duration;
    a->targetInGroup = true;
    return a;
}

// A row that also asks its target to be in the same state.
ActionProperties* rowInState(int type, int trigger, int state, float duration) {
    ActionProperties* a = row(type, trigger, state, duration);
    // Fits records that act on the piece itself. Records aimed at a shadow use the plain row
    // instead, as the shadow does not follow the piece's states.
    a->targetState = state;
    return a;
}

ActionProperties* stoppingSameKind(ActionProperties* a) {
    // Used where records pull one property in opposite directions, such as growing to 1 on touch
    // and shrinking to the ratio on drop.
    a->willDoType = kStopSameKind;
    return a;
}

ActionProperties* concurrent(ActionProperties* a) {
    a->canRunWhileRunning = true;
    return a;
}

ActionProperties* moveTo(ActionProperties* a, Point to) {
    a->endPosition = to;
    return a;
}

ActionProperties* scaleTo(ActionProperties* a, float scale) {
    a->destScaleX = a->destScaleY = scale;
    return a;
}

ActionProperties* turnTo(ActionProperties* a, float angle, int ease) {
    a->angle = angle;
    a->easeType = ease;
    return a;
}

ActionProperties* depthTo(ActionProperties* a, int depth) {
    // Despite the field's name, the callers here pass a whole depth such as zBase + i, not a step
    // to add.
    a->addZdepthValue = depth;
    return a;
}

ActionProperties* then(ActionProperties* a, int state) {
    a->nextState = state;
    return a;
}

ActionProperties* after(ActionProperties* a, float delay) {
    a->delay = delay;
    return a;
}

ActionProperties* onShadow(ActionProperties* a, int shadowTag) {
    // Only the target changes: the piece's own trigger and state still set the record off, as a
    // shadow is made without records.
    a->targetTag = shadowTag;
    return a;
}

ActionProperties* sound(int trigger, int state, const PropertyText& path) {
    ActionProperties* a = rowInState(ActionTypeSound, trigger, state, 0);
    a->soundPath = path;
    return a;
}

ActionProperties* homeDrag(const ActionProperties& puzzle, const PuzzlePieceScript::Piece& piece) {
    // The drag ends in the fitted state, and that state change sets off the move home.
    ActionProperties* a = then(row(ActionTypeDrag, TriggerFirstTouch, PuzzlePieceScript::kStateLoose, 0),
                               PuzzlePieceScript::kStateFitted);
    const engine::Rect& box = piece.homeBox;
    a->constraintMin = box.origin;
    a->constraintMax = Point(box.origin.x + box.size.width, box.origin.y + box.size.height);
    // The tolerance is a percentage of half the box: with generous at 50 and a box 80 wide, the
    // range is 50 * 80 / 200 = 20 points.
    a->breakBounceRangeX = puzzle.generous * box.size.width / 200;
    a->breakBounceRangeY = puzzle.generous * box.size.height / 200;
    a->bounceBackSpeed = 5;
    a->pinchRotate = a->pinchScale = false;
    a->restrictedType =
        puzzle.puzzleType == kPuzzleTypeFreeze ? SpriteDragger::kFreeze : SpriteDragger::kMagneticFreeze;
    return a;
}

} // namespace

float PuzzlePieceScript::randomTilt() {
    // The remainder gives -10 to 9, and zero takes the lower branch, so a loose piece is never
    // less than 10 degrees off: a remainder of 10 gives m = 0 and a tilt of -10, a remainder of 19
    // gives 9 and 19.
    const long m = lmkRandom() % 20 - 10;
    return float(m > 0 ? m + 10 : m - 10);
}

ActionList PuzzlePieceScript::createPuzzlePieceActionProperties(const ActionProperties& puzzle,
                                                                const Piece& piece) {
    constexpr int kLoose = kStateLoose, kFitted = kStateFitted, kPlaced = kStatePlaced;
    const int i = piece.ppi.index;
    const int n = puzzle.rows * puzzle.columns;
    const float rho = piece.rotation;
    // Drawn once per script, so a piece dropped away from home leans the same way as before it was
    // lifted.
    const float tilted = rho + randomTilt();
    const float w = piece.frameRect.size.width, h = piece.frameRect.size.height;
    // Must agree with the tag the shadow object gets, or its records find no target. Source tag 7
    // and cell 3 give 2000010.
    const int shadow = piece.sourceTag + kShadowTagOffset + i;
    // An exact comparison: a waiting piece has to be given precisely this point to be taken as
    // parked.
    const bool parked = piece.spreadPoint == Point(999999, 999999);
    // How much further the shadow lies under a lifted piece, as a share of the picture's size. A
    // ratio of 0.5 gives 0.1, so a picture 200 wide moves its shadow 20 points more.
    const float d = (1 - puzzle.scaleDownRatio) / 5;

    ActionList script;
    auto add = [&script](ActionProperties* a) { script.push_back(a); };
    // The piece becomes loose only through this record. The touch records below ask for the loose
    // state, so a finger cannot lift the piece before that. A parked piece jumps without a glide.
    add(then(after(moveTo(row(ActionTypeMove, TriggerPuzzleStarted, kAnyState, parked ? 0 : kStepTime),
                          piece.spreadPoint),
                   kStepTime),
             kLoose));
    // Set off by PuzzlePlay when a slot is freed. It accepts any state, and the piece's new slot
    // is stored before the trigger comes.
    ActionProperties* appear =
        row(ActionTypePuzzlePieceAppear, TriggerPuzzleSlotFreed, kAnyState, kAppearTime);
    appear->appearType = puzzle.appearType;
    add(appear);
    add(stoppingSameKind(after(
        scaleTo(row(ActionTypeScale, TriggerPuzzleStarted, kAnyState, kStepTime), puzzle.scaleDownRatio),
        kStepTime)));
    add(stoppingSameKind(
        turnTo(row(ActionTypeRotateTo, TriggerPuzzleStarted, kAnyState, kStepTime), tilted, 0)));
    add(homeDrag(puzzle, piece));
    // Growing, straightening and rising all answer the same first touch as the drag above.
    add(stoppingSameKind(
        concurrent(scaleTo(rowInState(ActionTypeScale, TriggerFirstTouch, kLoose, kStepTime), 1))));
    add(stoppingSameKind(turnTo(rowInState(ActionTypeRotateTo, TriggerFirstTouch, kLoose, kSettleTime), rho,
                                kEaseOutElastic)));
    // Depths form bands above zBase so that pieces of different states do not mix. With n = 12 and
    // zBase = 10, loose pieces lie at 10 to 21, placed ones at 22 to 33 and lifted ones at 35 to
    // 46.
    add(stoppingSameKind(concurrent(depthTo(rowInState(ActionTypeAddZdepth, TriggerFirstTouch, kLoose, 0),
                                            piece.zBase + i + 2 * n + 1))));
    if (puzzle.puzzleShadow) {
        // Measured from the corner of the piece's picture: half the size would be its middle, and
        // the factor pushes the shadow 5 percent of that half further.
        const Point rest(w / 2 * kShadowOffset, h / 2 * kShadowOffset);
        add(concurrent(onShadow(
            moveTo(row(ActionTypeMove, TriggerFirstTouch, kLoose, kStepTime), rest + Point(w * d, h * d)),
            shadow)));
        add(concurrent(onShadow(
            moveTo(row(ActionTypeMove, TriggerDroppedWithoutGlide, kLoose, kStepTime), rest), shadow)));
        // The shadow slides exactly under the piece and is then made invisible, so a placed piece
        // does not darken its neighbours.
        add(onShadow(
            moveTo(row(ActionTypeMove, TriggerStateChanged, kPlaced, kHomingTime), Point(w / 2, h / 2)),
            shadow));
        ActionProperties* fade = after(row(ActionTypeFade, TriggerStateChanged, kPlaced, 0), kHomingTime);
        fade->opacityTo = 0;
        add(onShadow(fade, shadow));
    }
    add(stoppingSameKind(concurrent(scaleTo(
        rowInState(ActionTypeScale, TriggerDroppedWithoutGlide, kLoose, kStepTime), puzzle.scaleDownRatio))));
    add(stoppingSameKind(
        turnTo(rowInState(ActionTypeRotateTo, TriggerDroppedWithoutGlide, kLoose, kSettleTime), tilted,
               kEaseOutElastic)));
    // The delay keeps the piece in the lifted band while it travels back over the others.
    add(stoppingSameKind(concurrent(after(
        depthTo(rowInState(ActionTypeAddZdepth, TriggerDroppedWithoutGlide, kLoose, 0), piece.zBase + i),
        kStepTime))));
    // The target point is not written here: it is the piece's stored slot, which for a piece
    // called in later differs from the spread point of this script.
    add(concurrent(
        rowInState(ActionTypeReturnToAppearPosition, TriggerDroppedWithoutGlide, kLoose, kStepTime)));
    if (!puzzle.failSoundPath.isNull())
        add(concurrent(sound(TriggerDroppedWithoutGlide, kLoose, puzzle.failSoundPath)));
    // Being placed starts only when this move is done, so the sound, the burst and the
    // straightening come with the piece already at home.
    add(then(moveTo(rowInState(ActionTypeMove, TriggerStateChanged, kFitted, kHomingTime), piece.home),
             kPlaced));
    add(stoppingSameKind(scaleTo(rowInState(ActionTypeScale, TriggerStateChanged, kPlaced, kStepTime), 1)));
    // The turn is the longest step of a placed piece, so it is the one that leads on to the
    // settled state.
    add(then(
        stoppingSameKind(turnTo(rowInState(ActionTypeRotateTo, TriggerStateChanged, kPlaced, kSettleTime),
                                rho, kEaseOutElastic)),
        kStateSettled));
    add(stoppingSameKind(
        depthTo(rowInState(ActionTypeAddZdepth, TriggerStateChanged, kPlaced, 0), piece.zBase + i + n)));
    // Runs last and drops the piece from the placed band to the source's own depth, under pieces
    // still loose or lifted.
    ActionProperties* placed = stoppingSameKind(
        depthTo(rowInState(ActionTypeAddZdepth, TriggerStateChanged, kStateSettled, 0), piece.sourceDepth));
    placed->isPuzzlePiece = 1;
    placed->nextState = puzzle.nextState;
    // PuzzlePlay::piecePlaced looks the source up by this tag; without it the piece would not be
    // counted.
    placed->puzzleSourceTag = piece.sourceTag;
    add(placed);
    if (!puzzle.successSoundPath.isNull()) add(sound(TriggerStateChanged, kPlaced, puzzle.successSoundPath));
    appendParticleBursts(script, puzzle, piece);
    return script;
}

// Colours come from the puzzle's own record, motion and sizes from the preset. Target, anchor and
// scale are not set here, so the caller has to fill them in, as appendParticleBursts does.
ActionProperties* PuzzlePieceScript::createParticleAction(const ActionProperties& puzzle, int variant) {
    const ParticlePreset& p = presetFor(puzzle.puzzleParticleType);
    auto* a = new ActionProperties();
    a->type = ActionTypeParticle;
    a->localState = kStatePlaced;
    a->targetState = -1;
    a->localNextState = -1;
    a->nextState = -1;
    a->duration = 0.01f;
    a->trigger = TriggerStateChanged;
    a->canRunWhileRunning = true;
    a->targetInGroup = true;
    ParticleEmitterProperties& e = a->editParticle();
    const ParticleEmitterProperties& colors = puzzle.particle();
    e.emissionByAnchor = true;
    e.particleBlend = false;
    e.particleModeType = 1;
    e.posVarX = e.posVarY = 0;
    e.startColor = colors.startColor;
    e.startColorRVar = colors.startColorRVar;
    e.startColorGVar = colors.startColorGVar;
    e.startColorBVar = colors.startColorBVar;
    e.startColorAVar = colors.startColorAVar;
    e.endColor = colors.endColor;
    e.endColorRVar = colors.endColorRVar;
    e.endColorGVar = colors.endColorGVar;
    e.endColorBVar = colors.endColorBVar;
    e.endColorAVar = colors.endColorAVar;
    // Variants outside the preset's pictures are pulled to the nearest one: 9 gives the fifth
    // note, index 4, and with a single picture the index is 0 for any variant.
    const int picture = std::clamp(variant, 1, p.pictureCount) - 1;
    e.particleImagePath = PropertyText(p.pictures[size_t(picture)]);
    e.speed = p.speed;
    e.speedVar = p.speedVar;
    // The direction's base sits in the record and its spread in the emitter; 0 with a spread of
    // 360 lets particles fly all round.
    a->angle = 0;
    e.angleVar = 360;
    e.startRadius = e.startRadiusVar = 0;
    e.endRadius = p.endRadius;
    e.endRadiusVar = p.endRadiusVar;
    e.rotatePerSecond = e.rotatePerSecondVar = 0;
    e.life = p.life;
    e.lifeVar = p.lifeVar;
    e.startSpin = p.startSpin;
    e.startSpinVar = p.startSpinVar;
    e.endSpin = e.endSpinVar = 0;
    e.emissionNumber = p.emitted;
    e.startSize = p.startSize;
    e.startSizeVar = p.startSizeVar;
    e.endSize = p.endSize;
    e.endSizeVar = p.endSizeVar;
    return a;
}

void PuzzlePieceScript::appendParticleBursts(ActionList& script, const ActionProperties& puzzle,
                                             const Piece& piece) {
    const int count = presetFor(puzzle.puzzleParticleType).pictureCount;
    const int c = piece.ppi.index % puzzle.columns, r = piece.ppi.index / puzzle.columns;
    // The frame spans two cells, so a cell 150 wide has a frame of 300 and its burst is drawn at
    // twice the size.
    const float scale = std::max(piece.frameRect.size.width, piece.frameRect.size.height) / 150;
    for (int variant = 1; variant <= count; ++variant) {
        ActionProperties* burst = createParticleAction(puzzle, variant);
        // The burst is aimed at the source picture rather than the piece, so the anchor below has
        // to pick out the piece's cell.
        burst->targetTag = piece.sourceTag;
        // Rows count from the top but anchors from the bottom, hence the 1 minus. Cell 5 of a cut
        // with 4 columns and 3 rows is column 1, row 1, which gives (0.375, 0.5).
        burst->anchor = Point((c + 0.5f) / puzzle.columns, 1 - (r + 0.5f) / puzzle.rows);
        burst->destScaleX = burst->destScaleY = scale;
        script.push_back(burst);
    }
}
