#include "player/actions/LumekoAction.h"

#include "engine/actions/Action.h"
#include "engine/actions/FiniteTimeAction.h"

LumekoAction::LumekoAction(ActionProperties* properties) : m_properties(properties) {}

LumekoAction::~LumekoAction() = default;

LumekoAction* LumekoAction::create(ActionProperties* properties) {
    auto* action = new LumekoAction(properties);
    action->autorelease();
    return action;
}

void LumekoAction::setAction(engine::FiniteTimeAction* action, int repeat) {
    (void)repeat;
    m_action = action;
}

void LumekoAction::run() {}

void LumekoAction::actionDidFinish(float unused) {
    (void)unused;
}

void LumekoAction::cleanUpAfterKind() {}

void LumekoAction::changeState() {}

void LumekoAction::reevaluateDragAreas() {}
