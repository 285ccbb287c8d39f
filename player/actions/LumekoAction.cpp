#include "player/actions/LumekoAction.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Assert.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "jni/bridge/HostBridge.h"
#include "player/actions/ActionFactory.h"
#include "player/book/BookStorage.h"
#include "player/book/LumekoPage.h"
#include "player/book/TraceHook.h"
#include "player/document/ActionProperties.h"
#include "player/input/SpriteDragger.h"
#include "player/objects/LumekoSprite.h"

#include <cmath>

namespace {

constexpr const char* kTag = "LumekoAction";
// Books written for versions up to this one kept the touches of a sprite across a state change.
constexpr float kTouchResetVersion = 1.5f;
constexpr int kRestrictedArea = 1;

// Float, swing and spring leave a body or joint in place after their action: their record stays
// running so that it fires once.
bool staysRunningAfterEnd(int type) {
    return type == ActionTypeFloat || type == ActionTypeSwing || type == ActionTypeSpring;
}

} // namespace

namespace actiontrace {

void built(const LumekoObject* spawner, int targetTag, int type) {
    if (!TraceHook::hasSink()) return;
    TraceHook::emit(
        "action", {{"phase", "built"}, {"owner", spawner->getTag()}, {"target", targetTag}, {"type", type}});
}

namespace {
void notRun(const char* phase, const LumekoObject* spawner, int targetTag, int type, const char* reason) {
    if (!TraceHook::hasSink()) return;
    TraceHook::emit("action", {{"phase", phase},
                               {"owner", spawner->getTag()},
                               {"target", targetTag},
                               {"type", type},
                               {"reason", reason}});
}
} // namespace

void refused(const LumekoObject* spawner, int targetTag, int type, const char* reason) {
    notRun("refused", spawner, targetTag, type, reason);
}

void cancelled(const LumekoObject* spawner, int targetTag, int type, const char* reason) {
    notRun("cancelled", spawner, targetTag, type, reason);
}

void phase(const char* phase, int spawnerTag, int targetTag, int type) {
    if (!TraceHook::hasSink()) return;
    TraceHook::emit("action",
                    {{"phase", phase}, {"owner", spawnerTag}, {"target", targetTag}, {"type", type}});
}

void ended(int spawnerTag, const LumekoObject* target, int type) {
    if (!TraceHook::hasSink()) return;
    std::vector<TraceHook::Field> fields = {
        {"phase", "end"}, {"owner", spawnerTag}, {"target", target->getTag()}, {"type", type}};
    // Where the action left its target's picture, so an author can check the end of a motion.
    if (const engine::Node* node = target->node()) {
        // Thousandths: the float noise of adding up many small steps says nothing to an author.
        auto rounded = [](float v) { return std::round(double(v) * 1000) / 1000; };
        fields.insert(fields.end(), {{"x", rounded(node->getPositionX())},
                                     {"y", rounded(node->getPositionY())},
                                     {"rotation", rounded(node->getRotationX())},
                                     {"scaleX", rounded(node->getScaleX())},
                                     {"scaleY", rounded(node->getScaleY())},
                                     {"opacity", int(node->getOpacity())}});
    }
    TraceHook::emit("action", std::move(fields));
}

void stateChanged(int tag, int from, int to) {
    if (!TraceHook::hasSink()) return;
    TraceHook::emit("state", {{"tag", tag}, {"from", from}, {"to", to}});
}

} // namespace actiontrace

LumekoAction::LumekoAction(ActionProperties* properties) : m_properties(properties) {}

LumekoAction::~LumekoAction() = default;

LumekoAction* LumekoAction::create(ActionProperties* properties) {
    auto* action = new LumekoAction(properties);
    action->autorelease();
    return action;
}

void LumekoAction::setOwner(LumekoObject* owner) {
    m_owner = owner;
    m_spawnerTag = owner ? owner->getTag() : 0;
}

void LumekoAction::setAction(engine::FiniteTimeAction* action, int repeat) {
    m_action = nullptr;
    if (!action) return;
    if (repeat == -1) {
        // Endless: no end callback, so no state change and no follow-up ever.
        auto* interval = dynamic_cast<engine::ActionInterval*>(action);
        if (!interval) interval = engine::Sequence::create({action});
        m_action = engine::RepeatForever::create(interval);
        return;
    }
    // The reader keeps repeats in -1..9999 with 0 read as 1, and the factory refuses a 0.
    LUMEKO_ASSERT(repeat >= 1, "repeat count outside -1, 1..9999");
    if (repeat < 1) return;
    engine::FiniteTimeAction* body = repeat == 1 ? action : engine::Repeat::create(action, unsigned(repeat));
    // The call-function holds this object: it lives exactly as long as its engine action.
    engine::RefPtr<LumekoAction> self(this);
    auto* end = engine::CallFuncN::create([self](engine::Node*) { self->actionDidFinish(0); });
    m_action = engine::Sequence::create({body, end});
}

void LumekoAction::run() {
    // The factory hands out only actions with a record, a target and a built engine action.
    LUMEKO_ASSERT(m_properties && m_targetObject && m_action, "action run before it was completed");
    if (!m_properties || !m_targetObject || !m_action) return;
    if (m_properties->isRunning && !m_properties->canRunWhileRunning) {
        ActionFactory::builtActionWillNotRun(m_targetObject.get(), m_properties);
        actiontrace::phase("dropped", m_spawnerTag, m_targetObject->getTag(), m_properties->type);
        return;
    }
    if (!m_targetObject->actionNode()) {
        printDebugLogJNI(
            kTag, ("target " + std::to_string(m_targetObject->getTag()) + " has no node to act on").c_str());
        return;
    }
    m_properties->isRunning = true;
    m_targetObject->addRunningAction(m_action, m_properties);
    actiontrace::phase("start", m_spawnerTag, m_targetObject->getTag(), m_properties->type);
    m_targetObject->runAction(m_action);
}

bool LumekoAction::reachedItsEnd() const {
    engine::Node* node = m_action ? m_action->getOriginalTarget() : nullptr;
    return node && node->getActionManager() && node->getActionManager()->isActionRunning(m_action);
}

void LumekoAction::actionDidFinish(float unused) {
    (void)unused;
    // Keeps this object alive while stopping the action lets go of the call-function.
    engine::RefPtr<LumekoAction> self(this);
    if (m_targetObject && m_properties && reachedItsEnd()) finish();
    // Held until now, whatever the callback did.
    m_targetObject = nullptr;
    m_owner = nullptr;
}

void LumekoAction::finish() {
    LumekoObject* target = m_targetObject.get();
    cleanUpAfterKind();
    if (engine::Node* node = target->node()) node->setVisible(true);
    if (!staysRunningAfterEnd(m_properties->type)) {
        m_properties->isRunning = false;
        target->stopAction(m_properties);
    }
    if (engine::Node* node = target->node()) node->setVertexZ(0);
    actiontrace::ended(m_spawnerTag, target, m_properties->type);
    if (m_nextState > 0 && m_properties->isPuzzlePiece == 0) changeState();
}

void LumekoAction::cleanUpAfterKind() {
    auto* sprite = dynamic_cast<LumekoSprite*>(m_targetObject.get());
    if (!sprite) return;
    switch (m_properties->type) {
    case ActionTypeScale:
        // The scaled picture gets a collision shape of its new size.
        if (LumekoPage* page = sprite->getPage()) page->reSettingPolygonShapeAfterScale(sprite);
        break;
    case ActionTypeWaddle:
        sprite->setWaddleNum(sprite->getWaddleNum() - 1);
        if (engine::Node* node = sprite->node()) node->setRotation(sprite->getBeforeWaddlAngle());
        break;
    case ActionTypeMove:
        if (ActionProperties* drag = sprite->getRuningSpecificActionProperties(ActionTypeDrag))
            sprite->setOverArea(drag);
        break;
    default:
        break;
    }
}

void LumekoAction::changeState() {
    LumekoObject* target = m_targetObject.get();
    const int from = target->state();
    auto* sprite = dynamic_cast<LumekoSprite*>(target);
    if (sprite && from != m_nextState && BookStorage::currentVersion() > kTouchResetVersion)
        sprite->deleteTouchId(nullptr);
    target->setState(m_nextState);
    actiontrace::stateChanged(target->getTag(), from, m_nextState);
    // The chain: the target's state-change actions start now, inside this callback.
    target->activateActionsWithInfo(TriggerStateChanged, nullptr);
    reevaluateDragAreas();
}

void LumekoAction::reevaluateDragAreas() {
    auto* sprite = dynamic_cast<LumekoSprite*>(m_targetObject.get());
    if (!sprite || !sprite->isRunableSpecificAction(ActionTypeDrag)) return;
    sprite->dragger().frozen = false;
    // Walk a copy: a drag area check may fire actions that change the list.
    const std::vector<ActionProperties*> actions = sprite->getActions();
    for (ActionProperties* record : actions) {
        if (!record || record->type != ActionTypeDrag) continue;
        if (record->localState != -1 && record->localState != m_nextState) continue;
        sprite->setOverArea(record);
        if (record->restrictedType == kRestrictedArea) break;
    }
}
