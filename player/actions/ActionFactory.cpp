#include "player/actions/ActionFactory.h"

#include "player/actions/LumekoAction.h"

ActionFactory* ActionFactory::sharedActionFactory() {
    static ActionFactory* factory = new ActionFactory();
    return factory;
}

LumekoAction* ActionFactory::actionFromObject(LumekoObject*, ActionProperties*, engine::Touch*) {
    return nullptr;
}

engine::FiniteTimeAction* ActionFactory::distinguishActionType(LumekoObject*, ActionProperties*,
                                                               const engine::Point*) {
    return nullptr;
}

engine::FiniteTimeAction* ActionFactory::ConvertToEaseAction(engine::FiniteTimeAction* action,
                                                             ActionProperties*) {
    return action;
}

void ActionFactory::toggleVisibility(engine::Node*, LumekoObject*) {}
