#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

#include <map>
#include <vector>

namespace engine {

class TouchDelegate;

// Turns the host's raw touch reports (ids and screen pixels) into Touch objects and hands each
// event to the standard delegates, lowest priority value first (equal priorities in order of
// registration). Delegates are not owned; a delegate removes itself before it goes away.
// Delegates may add or remove delegates from inside a handler: a removed one gets nothing more,
// an added one starts with the next event.
class TouchDispatcher {
  public:
    // Up to this many fingers are followed at once; further downs are ignored.
    static constexpr size_t kMaxTouches = 10;

    static TouchDispatcher* getInstance();
    static void destroyInstance();

    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Adding a delegate that is already registered only changes its priority.
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;

    // While off, touches are still followed (so ids stay consistent) but nothing is delivered.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    // The GL view installs its screen-pixel -> design-point conversion; without one, view
    // coordinates are used unchanged.
    void setViewToGLConverter(ViewToGLConverter converter) { m_toGL = std::move(converter); }

    // One host event with `count` touches. A down with an id that is already down counts as a move;
    // move, end and cancel ignore ids that are not down. Null arrays or count <= 0: nothing.
    void handleTouchesBegin(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesMove(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesEnd(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesCancel(int count, const int* ids, const float* xs, const float* ys);
    // Cancels every touch that is down (e.g. when the app goes to the background).
    void cancelAllTouches();

    size_t activeTouchCount() const { return m_touches.size(); }

  private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Entry {
        TouchDelegate* delegate;
        int priority;
        bool removed;
    };
    struct PendingAdd {
        TouchDelegate* delegate;
        int priority;
    };

    void finishEvent(int count, const int* ids, const float* xs, const float* ys, Phase phase);
    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    void insertSorted(TouchDelegate* delegate, int priority);
    void applyPending();

    std::vector<Entry> m_delegates;
    std::vector<PendingAdd> m_pendingAdds;
    int m_dispatching = 0;
    bool m_dispatchEvents = true;
    std::map<int, RefPtr<Touch>> m_touches;
    ViewToGLConverter m_toGL;
};

} // namespace engine
