#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Named broadcasts inside the engine and the player ("event_come_to_background", ...). An observer
// is a (target, name) pair with a callback; targets are identities only and are not retained, so
// a target removes its observers before it dies. Observers added or removed while a notification
// is being posted are safe: a removed one is not called again, an added one hears the next post.
class NotificationCenter {
  public:
    // Receives the posted object, or the observer's own object when the post carries none.
    using Callback = std::function<void(Ref* object)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& shared();

    // object (not retained) narrows the observer to posts of that object or of none; null hears
    // every post of the name. A second observer with the same target and name is ignored.
    void addObserver(const void* target, Callback callback, const std::string& name, Ref* object = nullptr);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers were removed.
    size_t removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);

    size_t getObserverCount() const { return m_observers.size(); }

  private:
    struct Observer {
        const void* target;
        Callback callback;
        std::string name;
        Ref* object;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observer>> m_observers;
};

} // namespace engine
