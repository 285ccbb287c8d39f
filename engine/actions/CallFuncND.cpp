/*
 * Passes the current target and the stored pointer to the function; an empty function is skipped.
 */
#include "engine/actions/CallFuncND.h"

namespace engine {

CallFuncND* CallFuncND::create(Function function, void* data) {
    auto* action = new CallFuncND(std::move(function), data);
    action->autorelease();
    return action;
}

void CallFuncND::update(float) {
    if (m_function) m_function(m_target, m_data);
}

} // namespace engine
