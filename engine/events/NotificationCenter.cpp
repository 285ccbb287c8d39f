/*
 * Keeps a list of observers and calls those whose name and object match a post, in the order they
 * were added. The list and a post in progress share the same records: removal sets a record's
 * removed flag, which the running post checks, and then takes it off the list. A callback can
 * therefore remove its own observer while it runs.
 */
#include "engine/events/NotificationCenter.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* target, Callback callback, const std::string& name,
                                     Ref* object) {
    if (!callback) {
        logLine("NotificationCenter", "addObserver: null callback ignored");
        return;
    }
    for (const auto& o : m_observers) {
        // object is not compared: registering the same target and name for another object keeps
        // the first registration and drops the new one.
        if (o->target == target && o->name == name) return;
    }
    m_observers.push_back(std::make_shared<Observer>(Observer{target, std::move(callback), name, object}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    auto it = std::find_if(m_observers.begin(), m_observers.end(),
                           [&](const auto& o) { return o->target == target && o->name == name; });
    if (it == m_observers.end()) return;
    (*it)->removed = true;
    m_observers.erase(it);
}

size_t NotificationCenter::removeAllObservers(const void* target) {
    size_t before = m_observers.size();
    for (auto& o : m_observers) {
        if (o->target == target) o->removed = true;
    }
    m_observers.erase(
        std::remove_if(m_observers.begin(), m_observers.end(), [](const auto& o) { return o->removed; }),
        m_observers.end());
    return before - m_observers.size();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A snapshot: callbacks may add or remove observers, and each entry stays alive while we hold it.
    std::vector<std::shared_ptr<Observer>> snapshot = m_observers;
    for (const auto& o : snapshot) {
        if (o->removed || o->name != name) continue;
        // Skipped only when both objects are given and differ: an observer of A hears posts of A
        // and posts without an object, but not posts of B.
        if (o->object && object && o->object != object) continue;
        o->callback(object ? object : o->object);
    }
}

} // namespace engine
