#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace engine {

// Calls a function once with the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    using Function = std::function<void(Node*)>;
    explicit CallFuncN(Function function) : m_function(std::move(function)) {}
    // Autoreleased.
    static CallFuncN* create(Function function);

    void update(float t) override;
    CallFuncN* clone() const override { return create(m_function); }
    CallFuncN* reverse() const override { return clone(); }

  private:
    Function m_function;
};

} // namespace engine
