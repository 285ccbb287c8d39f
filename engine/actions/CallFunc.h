#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace engine {

// Calls a function once. Whatever the function captures is the caller's to keep alive; a
// function that removes the target or stops this action is safe.
class CallFunc : public ActionInstant {
  public:
    using Function = std::function<void()>;
    explicit CallFunc(Function function) : m_function(std::move(function)) {}
    // Autoreleased.
    static CallFunc* create(Function function);

    void update(float t) override;
    CallFunc* clone() const override { return create(m_function); }
    CallFunc* reverse() const override { return clone(); }

  private:
    Function m_function;
};

} // namespace engine
