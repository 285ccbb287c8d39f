/*
 * Calls the stored function from update(), whatever the progress value; an empty function is
 * skipped.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(Function function) {
    auto* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (m_function) m_function();
}

} // namespace engine
