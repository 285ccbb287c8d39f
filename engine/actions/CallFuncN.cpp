/*
 * Passes the current target to the stored function from update(); an empty function is skipped.
 */
#include "engine/actions/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(Function function) {
    auto* action = new CallFuncN(std::move(function));
    action->autorelease();
    return action;
}

void CallFuncN::update(float) {
    if (m_function) m_function(m_target);
}

} // namespace engine
