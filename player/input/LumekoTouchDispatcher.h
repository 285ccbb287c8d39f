#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchDelegate.h"

#include <vector>

class LumekoObject;
class LumekoPage;

// The only touch delegate the book registers with the engine: it keeps the current page's
// touchable objects, sorted topmost first, and routes each touch to them. This is the part the
// page and the book rely on (target registration and ordering); turning touches into triggers
// arrives with the touch subsystem, so the delivery handlers do nothing yet.
class LumekoTouchDispatcher : public engine::Ref, public engine::TouchDelegate {
  public:
    static LumekoTouchDispatcher* sharedDispatcher();

    void setCurrentPage(LumekoPage* page) { m_currentPage = page; }
    LumekoPage* getCurrentPage() const { return m_currentPage; }

    // Targets are retained; the same object may stand twice (a canvas with actions does).
    void addTarget(LumekoObject* object);
    void removeAllTargets();
    // Topmost first: higher layer first, then higher depth; equal places keep their order.
    void sortTargets();
    const std::vector<engine::RefPtr<LumekoObject>>& getTargets() const { return m_targets; }

    void touchesBegan(const std::vector<engine::Touch*>&) override {}
    void touchesMoved(const std::vector<engine::Touch*>&) override {}
    void touchesEnded(const std::vector<engine::Touch*>&) override {}
    void touchesCancelled(const std::vector<engine::Touch*>&) override {}

  private:
    LumekoTouchDispatcher() = default;

    LumekoPage* m_currentPage = nullptr;
    std::vector<engine::RefPtr<LumekoObject>> m_targets;
};
