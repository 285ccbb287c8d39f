/*
 * Turns an ActionProperties record fired by one object into a LumekoAction ready to run on a
 * target. actionFromObject finds the target, refuses bad input, builds through
 * distinguishActionType, puts the delay in front, asks the start policy and wraps the result.
 * distinguishActionType picks the builder by type and applies the ease. Builders may change the
 * target and write corrected values back into the record, so building has effects even when the
 * action is refused afterwards. A null result means there is nothing to run, which is also the
 * outcome when the work was done while building, as with a page turn or the puzzle.
 */
#include "player/actions/ActionFactory.h"

#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBack.h"
#include "engine/actions/EaseBounce.h"
#include "engine/actions/EaseElastic.h"
#include "engine/actions/EaseExponential.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/EaseSine.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SkewBy.h"
#include "engine/actions/SkewTo.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "jni/bridge/HostBridge.h"
#include "player/actions/CanvasActionBuilder.h"
#include "player/actions/LumekoAction.h"
#include "player/actions/LumekoJump.h"
#include "player/actions/LumekoMove.h"
#include "player/actions/LumekoRotate.h"
#include "player/actions/LumekoScale.h"
#include "player/actions/MediaActionBuilder.h"
#include "player/actions/ParticleActionBuilder.h"
#include "player/actions/PhysicsActionBuilder.h"
#include "player/book/Book.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/media/LumekoExitBook.h"
#include "player/media/LumekoLinkWeb.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/PuzzlePieceMotions.h"
#include "player/puzzle/PuzzleStart.h"
#include "player/util/LumekoRandom.h"
#include "player/util/SharedInstance.h"

#include <array>
#include <sstream>
#include <string>
#include <vector>

using engine::FiniteTimeAction;

namespace {

constexpr const char* kTag = "ActionFactory";
// These two tags are compared before any lookup by tag, so an object on the page cannot be
// addressed by -1 or -2.
constexpr int kTargetSelf = -1;
constexpr int kTargetPage = -2;
// A destination scale of exactly 0 would make the picture vanish for good and break its physics
// shape: the smallest scale shown instead.
constexpr float kSmallestScale = 0.00001f;
// Handed to the plain in, out and in-out eases of rows 1 to 3; the other rows take no rate.
constexpr float kEaseRate = 3.0f;
// Doubles as an index: the draw may land on 19 itself, and that row is empty, so the action then
// plays without an ease.
constexpr int kRandomEase = 19;
// Serves as the table's size, the bound for easeType and the modulus of the random draw, so a new
// row has to be counted here.
constexpr int kEaseRows = 20;

// Start policies, as the document's "actionwill" digits map to them.
enum WillDoType : int {
    // applyStartPolicy has no case for this value: it falls to the default branch, together with
    // any number not listed here.
    WillDoUnlessRunning = 0,
    WillDoAlways = 1,
    WillDoAlwaysToo = 2,
    WillDoUnlessTargetBusy = 3,
    WillDoAfterStoppingAll = 4,
    WillDoAfterStoppingSameKind = 5,
};

// Video and unrecognised objects have no picture to pivot, turn over or blink.
bool hasPicture(const LumekoObject* target) {
    // Reads the target's type straight away, so the target must not be null.
    return target->getType() != NodeTypeVideo && target->getType() != NodeTypeUnrecognised;
}

// A page is itself a LumekoObject and can be a target; builders that move, waddle, blink or flip
// use this to turn it down.
bool isPage(LumekoObject* target) {
    return dynamic_cast<LumekoPage*>(target) != nullptr;
}

// Null for an object of another class, which callers use as the test for sprite-only bookkeeping.
LumekoSprite* asSprite(LumekoObject* target) {
    return dynamic_cast<LumekoSprite*>(target);
}

// Each cycle of a waddle or blink is built as steps of its own, so a count in the billions would
// stall the page while it builds them; as many cycles as the reader allows repeats are played.
constexpr int kMostCycles = 9999;

// Only the upper end is limited: 9999 passes unchanged and 10000 becomes 9999. Callers divide by
// the result, so they have to deal with 0 and negative counts first.
int playedCycles(int count, const char* kind) {
    if (count <= kMostCycles) return count;
    // The record keeps its large count, so this line is logged again on each build.
    printDebugLogJNI(kTag, (std::string(kind) + " count " + std::to_string(count) +
                            " is too large; playing " + std::to_string(kMostCycles) + " cycles")
                               .c_str());
    return kMostCycles;
}

// Pivot the coming rotation, scale, skew or flip about the record's anchor, picture kept in place.
void anchorStep(LumekoObject* target, ActionProperties* record) {
    // Pages and objects without a picture keep the anchor they have; the action that follows is
    // still built for them.
    if (!hasPicture(target) || isPage(target)) return;
    target->setNodeAnchorPoint(record->anchor, true);
}

using EaseWrap = engine::ActionInterval* (*)(engine::ActionInterval*);

// Row n wraps in the ease of `easeType` n; rows 0 and 19 wrap in nothing.
const std::array<EaseWrap, kEaseRows>& easeTable() {
    using namespace engine;
    // The lambdas capture nothing, so they convert to plain function pointers and the table is
    // built once. The position of a row is the document's easeType, so inserting or reordering
    // rows would change the ease of existing books.
    static const std::array<EaseWrap, kEaseRows> table = {
        nullptr,
        [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, kEaseRate); },
        [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, kEaseRate); },
        [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, kEaseRate); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackInOut::create(a); },
        nullptr,
    };
    return table;
}

using Builder = FiniteTimeAction* (*)(LumekoObject*, ActionProperties*);

// Pairs a record type with its builder. The shared signature is what lets members of ActionFactory
// and CanvasActionBuilder sit in one table.
struct KindRow {
    int type;
    Builder build;
};

// One row per kind that builds something; the page turn and the particles are dispatched apart
// (one acts at once, the other needs the touch point).
const std::vector<KindRow>& kindTable() {
    using F = ActionFactory;
    // A kind added to the document needs a row here, or a branch of its own in
    // distinguishActionType; otherwise it ends as "nothing built".
    static const std::vector<KindRow> table = {
        {ActionTypeLink, &F::linkWithActionProperties},
        {ActionTypeSound, &F::soundObjectWithActionProperties},
        {ActionTypeMove, &F::moveObjectWithActionProperties},
        {ActionTypeRotateTo, &F::rotateToObjectWithActionProperties},
        {ActionTypeRotateBy, &F::rotateObjectWithActionProperties},
        {ActionTypeScale, &F::scaleObjectWithActionProperties},
        {ActionTypeFade, &F::fadeObjectWithActionProperties},
        {ActionTypeWaddle, &F::waddleObjectWithActionProperties},
        {ActionTypeWait, &F::waitObjectWithActionProperties},
        {ActionTypeJump, &F::jumpObjectWithActionProperties},
        {ActionTypeBlink, &F::blinkObjectWithActionProperties},
        {ActionTypeFlip, &F::flipObjectWithActionProperties},
        {ActionTypeShear, &F::skewWithActionProperties},
        {ActionTypeAnimation, &F::animatedObjectWithActionProperties},
        {ActionTypeSetBackgroundColor, &CanvasActionBuilder::setBackgroundColorWithActionProperties},
        {ActionTypeSetBackgroundImage, &CanvasActionBuilder::setBackgroundImageWithActionProperties},
        {ActionTypeSetBrushColor, &CanvasActionBuilder::setBrushColorWithActionProperties},
        {ActionTypeSetBrushImage, &CanvasActionBuilder::setBrushImageWithActionProperties},
        {ActionTypeSetBrushSize, &CanvasActionBuilder::setBrushSizeWithActionProperties},
        {ActionTypeErase, &CanvasActionBuilder::eraseCanvas},
        {ActionTypeSave, &CanvasActionBuilder::saveCanvas},
        {ActionTypeChangePage, &F::changePageWithActionProperties},
        {ActionTypeFloat, &F::floatWithActionProperties},
        {ActionTypeSwing, &F::swingWithActionProperties},
        {ActionTypeSetText, &F::setTextWithActionProperties},
        {ActionTypeExitBook, &F::exitBook},
        {ActionTypeSpring, &F::springWithActionProperties},
        {ActionTypePuzzle, &F::bePuzzleActionProperties},
        {ActionTypeAddZdepth, &F::setZdepthActionProperties},
        {ActionTypePuzzlePieceAppear, &F::puzzlePieceAppearWidthActionProperties},
        {ActionTypeReturnToAppearPosition, &F::actionReturnAppearPosition},
    };
    return table;
}

// The first matching row wins, so a second row for the same type would never be reached. Null
// means the type has no row.
Builder builderFor(int type) {
    for (const KindRow& row : kindTable())
        if (row.type == type) return row.build;
    return nullptr;
}

// An object can target itself even when it is on no page; the other targets need the spawner's
// page. For a target in a group the lookup gets the spawner's owner tag, otherwise -1.
LumekoObject* resolveTarget(LumekoObject* spawner, ActionProperties* record) {
    if (record->targetTag == kTargetSelf) return spawner;
    LumekoPage* page = spawner->getPage();
    if (!page) return nullptr;
    if (record->targetTag == kTargetPage) return page;
    return page->objectWithTag(record->targetTag, record->targetInGroup ? spawner->getOwnerTag() : -1);
}

// The touch as a fraction of the spawner's picture, carried over to the same fraction of the
// target's picture in world coordinates; only particles aim with it. Every target gets a world
// point: a bare fraction (0..1) taken as a position would burst at the window's corner.
bool touchPoint(LumekoObject* spawner, LumekoObject* target, engine::Touch* touch, engine::Point& point) {
    // The spawner has to be a sprite because the fraction is measured on its picture. On false the
    // point is left as it was, so the caller must not use it.
    LumekoSprite* sprite = asSprite(spawner);
    if (!sprite || !touch) return false;
    point = ParticleActionBuilder::worldPointOf(target, sprite->convertTouchToAnchor(touch));
    return true;
}

// Null when the policy lets the action be created, else the reason it is refused.
const char* applyStartPolicy(LumekoObject* target, ActionProperties* record) {
    // This is more than a question: policies 4 and 5 stop actions on the target as they answer.
    // Ask it once per firing, and before the new action runs, or the new action could be stopped
    // as well.
    switch (record->willDoType) {
    case WillDoUnlessTargetBusy:
        return target->hasActiveActions() ? "target busy" : nullptr;
    case WillDoAfterStoppingAll:
        target->stopAllActions();
        return nullptr;
    case WillDoAfterStoppingSameKind:
        target->stopActionsWithType(record->type);
        return nullptr;
    case WillDoAlways:
    case WillDoAlwaysToo:
        return nullptr;
    default:
        // The default branch looks at this record alone, so the same target may still be busy with
        // actions from other records.
        return record->isRunning ? "already running" : nullptr;
    }
}

// Bad input a book can carry: such an action does nothing and the page plays on.
const char* badInputReason(const ActionProperties* record) {
    // -1 and 0 pass here while -2 is refused. A repeat of 0 is sorted out later by
    // actionFromObject, after building.
    if (record->repeat < -1) return "negative repeat";
    return nullptr;
}

// A duration below 0 plays as 0 (stored back, so it is said once): the action still ends, one
// step later, and its chain goes on.
void clampNegativeDuration(ActionProperties* record, int targetTag) {
    // Zero and positive durations leave at once, so the log line is composed only for a value that
    // has to be corrected.
    if (!(record->duration < 0)) return;
    std::ostringstream line;
    line << "action of type " << record->type << " on target " << targetTag << " lasts " << record->duration
         << " s; played as 0 s";
    printDebugLogJNI(kTag, line.str().c_str());
    // With a duration of -2 the first firing logs "lasts -2 s" and stores 0; the second firing
    // finds 0 and stays silent.
    record->duration = 0;
}

// The missing action is named first: a record with repeat 0 whose builder also gave null is
// reported as "nothing built".
const char* whyNothingRuns(const FiniteTimeAction* built) {
    return built ? "repeat 0" : "nothing built";
}

// Reports to both the trace and the log, for records that cannot work as written. Refusals by the
// start policy go to the trace alone, as they are part of normal play.
void logRefusal(LumekoObject* spawner, ActionProperties* record, int targetTag, const char* reason) {
    actiontrace::refused(spawner, targetTag, record->type, reason);
    printDebugLogJNI(kTag, ("action of type " + std::to_string(record->type) + " on target " +
                            std::to_string(targetTag) + " does nothing: " + reason)
                               .c_str());
}

// The puzzle does its part while being built and leaves nothing to run; its record stays running
// for as long as the puzzle lasts, so the start policy is asked before the start, not after it.
void startPuzzle(LumekoObject* spawner, LumekoObject* target, ActionProperties* record) {
    if (const char* reason = applyStartPolicy(target, record)) {
        actiontrace::refused(spawner, target->getTag(), record->type, reason);
        return;
    }
    // The returned action is dropped. Success is read from record->isRunning just below, so the
    // puzzle's builder has to set that flag when the puzzle starts.
    ActionFactory::distinguishActionType(target, record, nullptr);
    if (record->isRunning)
        actiontrace::phase("start", spawner->getTag(), target->getTag(), record->type);
    else
        actiontrace::refused(spawner, target->getTag(), record->type, "the puzzle cannot start");
}

} // namespace

namespace {
SharedInstance<ActionFactory> g_actionFactory;
}

ActionFactory* ActionFactory::sharedActionFactory() {
    return g_actionFactory.shared([] { return new ActionFactory(); });
}

// Gives the holder no maker function, so asking here does not bring a factory into being, unlike
// sharedActionFactory.
ActionFactory* ActionFactory::existingActionFactory() {
    return g_actionFactory.existing();
}

// Call-functions that name the factory hold it, so they stay valid after this.
void ActionFactory::destroyActionFactory() {
    g_actionFactory.destroy();
}

// Returns null whenever there is nothing to run, so callers cannot take null as an error; the
// trace tells the cases apart. A waddle that is already running under policy 0 shows the path: it
// is built and counted on the target, the policy refuses it, the count is given back, and null is
// returned.
LumekoAction* ActionFactory::actionFromObject(LumekoObject* spawner, ActionProperties* record,
                                              engine::Touch* touch) {
    if (!spawner || !record) return nullptr;
    LumekoObject* target = resolveTarget(spawner, record);
    if (!target) {
        logRefusal(spawner, record, record->targetTag, "no such target");
        return nullptr;
    }
    // Checked ahead of the builders because they may already change the target, for instance its
    // anchor or its running moves.
    if (const char* reason = badInputReason(record)) {
        logRefusal(spawner, record, target->getTag(), reason);
        return nullptr;
    }
    clampNegativeDuration(record, target->getTag());
    // Leaves the common path here because that path asks the policy after building: under policy
    // 0, the running flag set by a successful start would then be reported as "already running".
    if (record->type == ActionTypePuzzle) {
        startPuzzle(spawner, target, record);
        return nullptr;
    }
    engine::Point point;
    // A record aimed at the spawner itself gets no point even when there is a touch, and its
    // particle builder receives null.
    const bool hasPoint = record->targetTag != kTargetSelf && touchPoint(spawner, target, touch, point);
    FiniteTimeAction* built = distinguishActionType(target, record, hasPoint ? &point : nullptr);
    // A wait already uses the delay as its own length, so adding it again would turn 2 s into 4 s.
    // The pause goes outside the ease: delay 1 and duration 2 give 3 s, with the curve spread over
    // the last 2. It also lies inside the action handed to setAction with the repeat count.
    if (built && record->type != ActionTypeWait && record->delay > 0)
        built = engine::Sequence::create({engine::DelayTime::create(record->delay), built});
    // Asked even when nothing was built, so policies 4 and 5 still stop the target's actions in
    // that case. The new action is not attached to the target yet and is therefore not among those
    // stopped.
    if (const char* reason = applyStartPolicy(target, record)) {
        if (built) builtActionWillNotRun(target, record);
        actiontrace::refused(spawner, target->getTag(), record->type, reason);
        return nullptr;
    }
    // Must come before the return for repeat 0 below, since that path creates no LumekoAction
    // whose end could release the waddle.
    if (built && record->repeat == 0) builtActionWillNotRun(target, record);
    if (!built && record->type == ActionTypeChangePage) {
        // The page turned while the action was built: nothing is left to run, and nothing failed.
        actiontrace::cancelled(spawner, target->getTag(), record->type, "page turned");
        return nullptr;
    }
    if (!built || record->repeat == 0) {
        // A looped sound acts while building: nothing is left to run.
        actiontrace::refused(spawner, target->getTag(), record->type, whyNothingRuns(built));
        return nullptr;
    }
    // Target and owner are separate roles: the action plays on the resolved target, while the
    // object that fired it is kept as owner. They are the same object when the record targets
    // itself.
    LumekoAction* action = LumekoAction::create(record);
    action->setAction(built, record->repeat);
    action->setTargetObject(target);
    action->setNextState(record->nextState);
    action->setOwner(spawner);
    actiontrace::built(spawner, target->getTag(), record->type);
    return action;
}

// Call this only for an action that was really built: a waddle with a negative count returns
// before it is counted, and giving back a count for it would take one from another waddle. The
// sprite test mirrors the one in waddleObjectWithActionProperties, and the count does not drop
// below 0.
void ActionFactory::builtActionWillNotRun(LumekoObject* target, ActionProperties* record) {
    // Without an end callback nobody else would give back the waddle's count, and every later
    // waddle would snap the object back to the angle saved now.
    if (target && record && record->type == ActionTypeWaddle && asSprite(target) &&
        target->getWaddleNum() > 0)
        target->setWaddleNum(target->getWaddleNum() - 1);
}

// Runs the builder and then the ease, without delay, repeat or start policy, which belong to
// actionFromObject. startPuzzle comes here directly, having asked the policy itself.
FiniteTimeAction* ActionFactory::distinguishActionType(LumekoObject* target, ActionProperties* record,
                                                       const engine::Point* touchPoint) {
    if (!target || !record) return nullptr;
    FiniteTimeAction* built = nullptr;
    if (record->type == ActionTypeParticle) {
        built = particleObjectWithActionProperties(target, record, touchPoint);
    } else if (Builder build = builderFor(record->type)) {
        built = build(target, record);
    }
    if (!built) return nullptr;
    // Has to happen before the ease is applied: afterwards the outer action is the ease wrapper,
    // and the cast would no longer find the LumekoScale. For a target that is not a sprite the
    // field becomes null.
    if (record->type == ActionTypeScale) {
        if (auto* scale = dynamic_cast<LumekoScale*>(built)) scale->object = asSprite(target);
    }
    return ConvertToEaseAction(built, record);
}

// Gives back the same action when no ease applies, so the result is null only for a null action.
FiniteTimeAction* ActionFactory::ConvertToEaseAction(FiniteTimeAction* action, ActionProperties* record) {
    if (!action || !record) return action;
    int row = record->easeType;
    if (row == kRandomEase) {
        // Reseeded with the second on every build: actions fired in the same second ease alike.
        lmkSeedRandomWithTime();
        // A draw of 47 gives row 7, the sine ease-in. Rows 0 and 19 are part of the draw and leave
        // the action as it is.
        row = static_cast<int>(lmkRandom() % kEaseRows);
    }
    // The range is tested before the table is read, so an easeType of 25 or -1 from a document
    // plays without an ease instead of reading outside the array.
    if (row < 0 || row >= kEaseRows || !easeTable()[row]) return action;
    auto* interval = dynamic_cast<engine::ActionInterval*>(action);
    // Instant actions have no time to ease.
    if (!interval) return action;
    return easeTable()[row](interval);
}

// --- basic kinds --------------------------------------------------------------------------------

FiniteTimeAction* ActionFactory::linkWithActionProperties(LumekoObject*, ActionProperties* record) {
    // The address is copied and captured by value, so the call-function does not depend on the
    // record when it runs later.
    std::string url(record->url.view());
    return engine::CallFuncN::create([url](engine::Node*) {
        // The link object opens the address as it is made; it has nothing to keep.
        engine::RefPtr<LumekoLinkWeb>::adopt(new LumekoLinkWeb(url.c_str()));
    });
}

FiniteTimeAction* ActionFactory::exitBook(LumekoObject*, ActionProperties*) {
    // The book is left when this step runs, not while it is built, so a delay on the record is
    // still honoured.
    return engine::CallFuncN::create([](engine::Node*) {
        auto exit = engine::RefPtr<LumekoExitBook>::adopt(new LumekoExitBook());
        exit->exitBook();
    });
}

FiniteTimeAction* ActionFactory::changePageWithActionProperties(LumekoObject*, ActionProperties* record) {
    // The turn is requested during building, so the record's delay, ease and repeat have no action
    // to apply to. actionFromObject recognises the null by the record's type and traces it as a
    // turned page.
    Book::sharedBook()->goToPage(record);
    return nullptr;
}

FiniteTimeAction* ActionFactory::moveObjectWithActionProperties(LumekoObject* target,
                                                                ActionProperties* record) {
    if (isPage(target) || !target->node()) return nullptr;
    if (hasPicture(target)) {
        // The node's current anchor is set again with y mirrored, so 0.2 is passed as 0.8. This
        // comes before the position is read below, because re-anchoring with the picture kept in
        // place can shift the node's position.
        const engine::Point anchor = target->node()->getAnchorPoint();
        target->setNodeAnchorPoint(engine::Point(anchor.x, 1 - anchor.y), true);
    }
    const engine::Point dest = target->convertToEngineCoord(record->endPosition, true, target->getOwnerTag());
    engine::Point from = target->node()->getPosition();
    // Takes out the height of a jump in progress, so the move is measured from the ground. At y
    // 130 with a jump offset of 30 the start is 100, and a destination of 200 gives a distance of
    // 100 instead of 70.
    from.y -= target->getJumpOffsetY();
    // The new move is given as a distance, so an older move still running would add its own steps
    // and carry the object past the destination.
    target->stopActionsWithType(ActionTypeMove);
    return LumekoMove::actionWithProperties(record, engine::Point(dest.x - from.x, dest.y - from.y));
}

FiniteTimeAction* ActionFactory::rotateToObjectWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record) {
    anchorStep(target, record);
    // The angle is where the rotation ends, whatever the current angle is; firing it again from
    // there turns nothing.
    return engine::RotateTo::create(record->duration, record->angle);
}

FiniteTimeAction* ActionFactory::rotateObjectWithActionProperties(LumekoObject* target,
                                                                  ActionProperties* record) {
    anchorStep(target, record);
    return LumekoRotate::create(record->duration, record->angle, target);
}

FiniteTimeAction* ActionFactory::scaleObjectWithActionProperties(LumekoObject* target,
                                                                 ActionProperties* record) {
    anchorStep(target, record);
    // Stored back into the record, so later firings find the small value already in place. Only an
    // exact 0 is replaced; negative scales pass through.
    if (record->destScaleX == 0) record->destScaleX = kSmallestScale;
    if (record->destScaleY == 0) record->destScaleY = kSmallestScale;
    // The destination is taken from the base scale and not from the current one. With base 0.5 and
    // a record scale of 2 the target is 1.0 however often the action is fired, so repeated firing
    // does not keep enlarging the object.
    return LumekoScale::create(record->duration, record->destScaleX * target->getBaseScaleX(),
                               record->destScaleY * target->getBaseScaleY(), target);
}

FiniteTimeAction* ActionFactory::fadeObjectWithActionProperties(LumekoObject*, ActionProperties* record) {
    const float o = record->opacityTo;
    uint8_t opacity = 0;
    // The ends are handled apart so that the cast sees only values that fit a byte. An opacity of
    // 1.5 gives 255, 0.5 gives 127 because 127.5 is cut off, and 0.001 or less, negatives
    // included, gives 0.
    if (o >= 1) {
        opacity = 255;
    } else if (o > 0.001f) {
        opacity = static_cast<uint8_t>(o * 255);
    }
    return engine::FadeTo::create(record->duration, opacity);
}

// Swings the node around its resting angle: a quarter of each cycle out to one side, half a cycle
// across to the other, and a quarter back to rest.
FiniteTimeAction* ActionFactory::waddleObjectWithActionProperties(LumekoObject* target,
                                                                  ActionProperties* record) {
    engine::Node* node = target->node();
    if (isPage(target) || !node) return nullptr;
    // A count of 0 plays as one cycle and is stored back as 1. Negative counts leave on the next
    // line, before the anchor or the waddle count is touched, so there is nothing to undo for
    // them.
    if (record->count == 0) record->count = 1;
    if (record->count < 0) return nullptr;
    anchorStep(target, record);
    // The resting angle and the count of overlapping waddles are kept for sprites only; the end
    // callback restores them for sprites only.
    if (asSprite(target)) {
        // The first waddle saves the resting angle and later ones return to it. With a rest of 0
        // and a second waddle fired at a tilt of 12, the node goes back to 0 and the count becomes
        // 2; saving 12 instead would leave the object crooked.
        if (target->getWaddleNum() < 1) {
            target->setBeforeWaddlAngle(node->getRotation());
        } else {
            node->setRotation(target->getBeforeWaddlAngle());
        }
        target->setWaddleNum(target->getWaddleNum() + 1);
    }
    const int cycles = playedCycles(record->count, "waddle");
    // Duration 2 and count 2 give 1 s per cycle, split into steps of 0.25, 0.5 and 0.25 s.
    const float t = record->duration / cycles;
    // Read after the snap back above, so for a sprite with overlapping waddles this is the resting
    // angle and not a passing tilt.
    const float r0 = node->getRotation();
    const float angle = record->angle;
    std::vector<FiniteTimeAction*> swings;
    for (int i = 0; i < cycles; ++i) {
        // The first step names an absolute angle, so each cycle starts from the same place and
        // small errors do not add up. From a rest of 10 with angle 15 the node goes to 25, then
        // -5, then back to 10.
        swings.push_back(engine::RotateTo::create(t / 4, r0 + angle));
        swings.push_back(engine::RotateBy::create(t / 2, -2 * angle));
        swings.push_back(engine::RotateBy::create(t / 4, angle));
    }
    return engine::Sequence::create(swings);
}

FiniteTimeAction* ActionFactory::waitObjectWithActionProperties(LumekoObject*, ActionProperties* record) {
    // The length of a wait comes from delay; its duration field is not used.
    return engine::DelayTime::create(record->delay);
}

FiniteTimeAction* ActionFactory::jumpObjectWithActionProperties(LumekoObject* target,
                                                                ActionProperties* record) {
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    if (scale > 0) record->jumpHeight /= scale;
    return LumekoJump::actionWithProperties(record, target);
}

FiniteTimeAction* ActionFactory::blinkObjectWithActionProperties(LumekoObject* target,
                                                                 ActionProperties* record) {
    // A count of 0 blinks once, and the 1 is stored back even if the target is refused on the next
    // line.
    if (record->count == 0) record->count = 1;
    if (isPage(target) || !hasPicture(target) || record->count < 0) return nullptr;
    const int cycles = playedCycles(record->count, "blink");
    // Each cycle has two pauses, one before hiding and one before showing. Duration 3 with 3
    // cycles gives pauses of 0.5 s and six switches.
    const float pause = record->duration / 2 / cycles;
    engine::RefPtr<ActionFactory> factory(sharedActionFactory());
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < cycles; ++i) {
        // Two switches per cycle keep the total even, so a blink that runs to its end leaves the
        // node as visible or hidden as it found it, provided nothing else changes it meanwhile.
        for (int half = 0; half < 2; ++half) {
            steps.push_back(engine::DelayTime::create(pause));
            // The object's type is captured at build time because the callback is handed just the
            // engine node, while toggleVisibility decides by type.
            steps.push_back(
                engine::CallFuncN::create([factory, type = target->getType()](engine::Node* node) {
                    factory->toggleVisibility(node, type);
                }));
        }
    }
    return engine::Sequence::create(steps);
}

FiniteTimeAction* ActionFactory::flipObjectWithActionProperties(LumekoObject* target,
                                                                ActionProperties* record) {
    if (isPage(target) || !hasPicture(target) || !target->node()) return nullptr;
    // Tested before anchorStep, so a direction outside 0 to 3 leaves the target's anchor alone.
    const int direction = record->flipDirection;
    if (direction < 0 || direction > 3) return nullptr;
    anchorStep(target, record);
    // Directions 0 and 1 pass true, 2 and 3 pass false; the two values of a pair build the same
    // flip.
    return LumekoScale::createFlip(record->duration, direction <= 1, target);
}

FiniteTimeAction* ActionFactory::skewWithActionProperties(LumekoObject* target, ActionProperties* record) {
    anchorStep(target, record);
    // Kind 1 adds the two angles to the current skew; any other value makes them the final skew.
    if (record->skewKind == 1)
        return engine::SkewBy::create(record->duration, record->horizontal, record->vertical);
    return engine::SkewTo::create(record->duration, record->horizontal, record->vertical);
}

// Switches from the current state instead of setting a given one, so two calls cancel out. A null
// node is accepted and ignored.
void ActionFactory::toggleVisibility(engine::Node* node, int objectType) {
    if (!node || objectType == NodeTypeVideo || objectType == NodeTypeUnrecognised) return;
    node->setVisible(!node->isVisible());
}

// --- media kinds --------------------------------------------------------------------------------

FiniteTimeAction* ActionFactory::animatedObjectWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record) {
    // A null from the builder goes back through distinguishActionType to actionFromObject, where
    // it is traced as "nothing built".
    return MediaActionBuilder::animatedObjectWithActionProperties(target, record);
}

FiniteTimeAction* ActionFactory::soundObjectWithActionProperties(LumekoObject* target,
                                                                 ActionProperties* record) {
    // Null can mean here that a looped sound has already been started, so it is no sign of
    // failure.
    return MediaActionBuilder::soundObjectWithActionProperties(target, record);
}

FiniteTimeAction* ActionFactory::setTextWithActionProperties(LumekoObject* target, ActionProperties* record) {
    return MediaActionBuilder::setTextWithActionProperties(target, record);
}

engine::Texture2D* ActionFactory::getTextureWithFileName(const char* name) {
    return MediaActionBuilder::getTextureWithFileName(name);
}

// --- physics motions and depth ------------------------------------------------------------------

FiniteTimeAction* ActionFactory::floatWithActionProperties(LumekoObject* target, ActionProperties* record) {
    // What the physics builders return takes the common path: the ease is applied if it is an
    // interval action, and the delay is put in front.
    return PhysicsActionBuilder::floatWithActionProperties(target, record);
}

FiniteTimeAction* ActionFactory::swingWithActionProperties(LumekoObject* target, ActionProperties* record) {
    return PhysicsActionBuilder::swingWithActionProperties(target, record);
}

FiniteTimeAction* ActionFactory::springWithActionProperties(LumekoObject* target, ActionProperties* record) {
    return PhysicsActionBuilder::springWithActionProperties(target, record);
}

FiniteTimeAction* ActionFactory::setZdepthActionProperties(LumekoObject* target, ActionProperties* record) {
    return PhysicsActionBuilder::setZdepthActionProperties(target, record);
}

// --- kinds of the puzzle -------------------------------------------------------------------------

FiniteTimeAction* ActionFactory::bePuzzleActionProperties(LumekoObject* target, ActionProperties* record) {
    // Reached through startPuzzle, which ignores the returned action and looks at
    // record->isRunning instead.
    return PuzzleStart::bePuzzleActionProperties(target, record);
}

FiniteTimeAction* ActionFactory::puzzlePieceAppearWidthActionProperties(LumekoObject* target,
                                                                        ActionProperties* record) {
    // Unlike the start of the puzzle, the piece motions go through actionFromObject's common path,
    // so the start policy is asked after they are built.
    return PuzzlePieceMotions::puzzlePieceAppearWidthActionProperties(target, record);
}

FiniteTimeAction* ActionFactory::actionReturnAppearPosition(LumekoObject* target, ActionProperties* record) {
    return PuzzlePieceMotions::actionReturnAppearPosition(target, record);
}

// --- particles ----------------------------------------------------------------------------------

FiniteTimeAction* ActionFactory::particleObjectWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record,
                                                                    const engine::Point* touchPoint) {
    // touchPoint is null when there was no usable touch or the record targets its spawner.
    // Otherwise it points to a local variable of actionFromObject, so the builder has to copy the
    // value if the particles need it after this call.
    return ParticleActionBuilder::particleObjectWithActionProperties(target, record, touchPoint);
}
