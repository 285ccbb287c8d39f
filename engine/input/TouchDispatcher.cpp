/*
 * Tracks the fingers that are down and delivers their events to delegates in ascending priority. A
 * handle call updates the touch table first, then passes the touches it collected to dispatch(),
 * which walks the delegates. Callbacks may add or remove delegates or send further events: while
 * m_dispatching is above zero, list changes are marked or queued, and applyPending() carries them
 * out when the outermost walk ends. The caller of dispatch() holds its own references to the
 * touches, so the raw pointers stay valid throughout.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDelegate.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* kTag = "TouchDispatcher";

TouchDispatcher*& instanceSlot() {
    static TouchDispatcher* instance = nullptr;
    return instance;
}

// A count below one or a null array drops the whole event. Each array must hold count entries.
bool validEvent(int count, const int* ids, const float* xs, const float* ys) {
    return count > 0 && ids && xs && ys;
}

} // namespace

TouchDispatcher* TouchDispatcher::getInstance() {
    TouchDispatcher*& slot = instanceSlot();
    if (!slot) slot = new TouchDispatcher();
    return slot;
}

void TouchDispatcher::destroyInstance() {
    TouchDispatcher*& slot = instanceSlot();
    delete slot;
    slot = nullptr;
}

// ---- delegates ----

void TouchDispatcher::insertSorted(TouchDelegate* delegate, int priority) {
    // Adding a delegate again moves it to the new priority, so it has at most one entry.
    auto it = std::find_if(m_delegates.begin(), m_delegates.end(),
                           [&](const Entry& e) { return e.delegate == delegate; });
    if (it != m_delegates.end()) m_delegates.erase(it);
    // Finds the first entry with a larger priority, so equals stay in the order of adding: a 5
    // added to 0, 5, 10 lands between 5 and 10.
    auto pos = std::upper_bound(m_delegates.begin(), m_delegates.end(), priority,
                                [](int p, const Entry& e) { return p < e.priority; });
    m_delegates.insert(pos, Entry{delegate, priority, false});
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate) return;
    if (m_dispatching) {
        // Inserting now could shift or reallocate the entries under the running walk.
        m_pendingAdds.push_back({delegate, priority});
        return;
    }
    insertSorted(delegate, priority);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    // A queued add must go too, or the delegate would come back when the walk ends.
    std::erase_if(m_pendingAdds, [&](const PendingAdd& p) { return p.delegate == delegate; });
    if (m_dispatching) {
        // Marked now so it hears nothing more of this event; compacted once the walk ends.
        for (Entry& e : m_delegates)
            if (e.delegate == delegate) e.removed = true;
        return;
    }
    std::erase_if(m_delegates, [&](const Entry& e) { return e.delegate == delegate; });
}

void TouchDispatcher::removeAllDelegates() {
    m_pendingAdds.clear();
    if (m_dispatching) {
        for (Entry& e : m_delegates)
            e.removed = true;
        return;
    }
    m_delegates.clear();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    // Answers as if pending changes were already made: a marked entry counts as gone, a queued one
    // as present.
    const bool live = std::any_of(m_delegates.begin(), m_delegates.end(),
                                  [&](const Entry& e) { return e.delegate == delegate && !e.removed; });
    return live || std::any_of(m_pendingAdds.begin(), m_pendingAdds.end(),
                               [&](const PendingAdd& p) { return p.delegate == delegate; });
}

void TouchDispatcher::applyPending() {
    // A delegate removed and added again during one event loses its old entry here and returns
    // from the queue.
    std::erase_if(m_delegates, [](const Entry& e) { return e.removed; });
    std::vector<PendingAdd> adds;
    adds.swap(m_pendingAdds);
    for (const PendingAdd& p : adds)
        insertSorted(p.delegate, p.priority);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    // The touch table is already up to date at this point, so with m_dispatchEvents off delegates
    // miss the event but a lifted finger does not linger in the table.
    if (touches.empty() || !m_dispatchEvents) return;
    // A counter and not a flag, because a callback can start a nested dispatch, whose end must not
    // change the list under the outer walk.
    ++m_dispatching;
    // Indexed walk: entries added during the walk wait in m_pendingAdds, so the vector is stable.
    for (size_t i = 0; i < m_delegates.size(); ++i) {
        if (m_delegates[i].removed) continue;
        TouchDelegate* d = m_delegates[i].delegate;
        switch (phase) {
        case Phase::Began:
            d->touchesBegan(touches);
            break;
        case Phase::Moved:
            d->touchesMoved(touches);
            break;
        case Phase::Ended:
            d->touchesEnded(touches);
            break;
        case Phase::Cancelled:
            d->touchesCancelled(touches);
            break;
        }
    }
    if (--m_dispatching == 0) applyPending();
}

// ---- touches ----

void TouchDispatcher::handleTouchesBegin(int count, const int* ids, const float* xs, const float* ys) {
    if (!validEvent(count, ids, xs, ys)) return;
    std::vector<Touch*> began, moved;
    std::vector<RefPtr<Touch>> keep;
    for (int i = 0; i < count; ++i) {
        const Point p(xs[i], ys[i]);
        auto it = m_touches.find(ids[i]);
        // An id already down counts as a move. An id given twice in one call can land in both
        // lists, and as both then hold the same Touch, Began already shows the later point.
        if (it != m_touches.end()) {
            it->second->setTouchMove(p, m_toGL);
            moved.push_back(it->second.get());
            keep.push_back(it->second);
            continue;
        }
        if (m_touches.size() >= kMaxTouches) {
            logFormat(kTag, "ignoring touch %d: %zu fingers already down", ids[i], m_touches.size());
            continue;
        }
        // The count starts at 1, the table makes it 2 and keep 3; when this local pointer goes, 2
        // remain.
        RefPtr<Touch> touch = makeRef<Touch>(ids[i]);
        touch->setTouchStart(p, m_toGL);
        m_touches[ids[i]] = touch;
        began.push_back(touch.get());
        keep.push_back(touch);
    }
    dispatch(Phase::Began, began);
    dispatch(Phase::Moved, moved);
}

void TouchDispatcher::handleTouchesMove(int count, const int* ids, const float* xs, const float* ys) {
    if (!validEvent(count, ids, xs, ys)) return;
    std::vector<Touch*> moved;
    std::vector<RefPtr<Touch>> keep;
    for (int i = 0; i < count; ++i) {
        auto it = m_touches.find(ids[i]);
        // Unknown ids, such as a finger refused at the limit or already cancelled, are skipped and
        // the rest still delivered.
        if (it == m_touches.end()) continue;
        it->second->setTouchMove(Point(xs[i], ys[i]), m_toGL);
        moved.push_back(it->second.get());
        keep.push_back(it->second);
    }
    dispatch(Phase::Moved, moved);
}

void TouchDispatcher::handleTouchesEnd(int count, const int* ids, const float* xs, const float* ys) {
    finishEvent(count, ids, xs, ys, Phase::Ended);
}

void TouchDispatcher::handleTouchesCancel(int count, const int* ids, const float* xs, const float* ys) {
    finishEvent(count, ids, xs, ys, Phase::Cancelled);
}

void TouchDispatcher::finishEvent(int count, const int* ids, const float* xs, const float* ys, Phase phase) {
    if (!validEvent(count, ids, xs, ys)) return;
    std::vector<Touch*> touches;
    // The touches leave the table before delivery (a handler may start a new touch with the same
    // id) but stay alive until every delegate has seen them.
    std::vector<RefPtr<Touch>> keep;
    for (int i = 0; i < count; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end()) continue;
        // The final position is recorded as a move, so delegates can still read a delta from the
        // last report.
        it->second->setTouchMove(Point(xs[i], ys[i]), m_toGL);
        keep.push_back(it->second);
        touches.push_back(it->second.get());
        // Comes last because it invalidates the iterator and drops the table's reference. An id
        // repeated in the call is no longer found, so it is delivered once.
        m_touches.erase(it);
    }
    dispatch(phase, touches);
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<Touch*> touches;
    std::vector<RefPtr<Touch>> keep;
    for (auto& [id, touch] : m_touches) {
        keep.push_back(touch);
        touches.push_back(touch.get());
    }
    // Emptied before delivery, so further moves or ends of these fingers are ignored until a new
    // begin. The cancelled touches carry their last known points.
    m_touches.clear();
    dispatch(Phase::Cancelled, touches);
}

} // namespace engine
