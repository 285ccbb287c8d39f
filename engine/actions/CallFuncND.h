#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace engine {

// Calls a function once with the node the action runs on and a data pointer given at creation
// (not owned).
class CallFuncND : public ActionInstant {
  public:
    using Function = std::function<void(Node*, void*)>;
    CallFuncND(Function function, void* data) : m_function(std::move(function)), m_data(data) {}
    // Autoreleased.
    static CallFuncND* create(Function function, void* data);

    void update(float t) override;
    CallFuncND* clone() const override { return create(m_function, m_data); }
    CallFuncND* reverse() const override { return clone(); }

    void* getData() const { return m_data; }

  private:
    Function m_function;
    void* m_data;
};

} // namespace engine
