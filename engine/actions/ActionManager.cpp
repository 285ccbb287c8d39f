/*
 * Keeps one Element per target, holding that target's actions and pause state, and looks it up by
 * node pointer through m_byTarget. Removal has two phases: markRemoved() flags an entry and lowers
 * the live count, and compact() later erases flagged entries and emptied elements. While update()
 * is walking, compaction waits for the outermost update() to end, so callbacks can add and remove
 * actions without shifting the entries being walked. Lookups therefore have to skip flagged
 * entries.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {
constexpr const char* kTag = "ActionManager";
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Releasing targets may run node destructors that call back in: empty the tables first.
    std::vector<std::unique_ptr<Element>> elements;
    elements.swap(m_elements);
    m_byTarget.clear();
}

// A plain pointer lookup that does not touch the node. Null finds nothing, since addAction() never
// stores a null key. The element returned may hold only flagged entries until the next compact().
ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logLine(kTag, "addAction: null action or target ignored");
        return;
    }
    Element* element = find(target);
    if (!element) {
        auto owned = std::make_unique<Element>();
        owned->target = target;
        // The pause argument counts only when the element is new. A target that already has an
        // element keeps its current pause state.
        owned->paused = paused;
        element = owned.get();
        m_elements.push_back(std::move(owned));
        // The raw pointer stays valid when m_elements grows, because the vector moves the
        // unique_ptrs and not the elements they own.
        m_byTarget[target] = element;
    }
    for (const Running& r : element->actions) {
        // Flagged entries do not count, so an action removed during this frame can be added again
        // before compact() has dropped its old entry.
        if (!r.removed && r.action.get() == action) {
            logLine(kTag, "addAction: the action already runs on this target; ignored");
            return;
        }
    }
    // Stamped with the frame being stepped (if any): update() steps only actions from earlier frames.
    element->actions.push_back(Running{RefPtr<Action>(action), m_frame});
    ++element->liveCount;
    // Started after it is listed and counted, so a getActionByTag() made from inside the start
    // already finds it.
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Element& element, size_t index) {
    Running& r = element.actions[index];
    // A second mark must not lower liveCount again: it has to equal the number of unflagged
    // entries, which compact() relies on.
    if (r.removed) return;
    r.removed = true;
    --element.liveCount;
}

void ActionManager::removeAllActions() {
    for (auto& element : m_elements) {
        for (size_t i = 0; i < element->actions.size(); ++i)
            markRemoved(*element, i);
    }
    // During update() the entries stay in place, because its loops hold indexes into these lists;
    // it compacts when it finishes.
    if (!m_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i)
        markRemoved(*element, i);
    if (!m_updating) compact();
}

void ActionManager::removeAction(const Action* action) {
    if (!action) return;
    // The search covers only the element of the node the action was started on, so an action whose
    // node has no element is ignored.
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (!element->actions[i].removed && element->actions[i].action.get() == action) {
            // At most one unflagged entry can match, as addAction() refuses duplicates. The entry
            // is only flagged here; stop() is called by update() for actions that finish.
            markRemoved(*element, i);
            break;
        }
    }
    if (!m_updating) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (!element->actions[i].removed && element->actions[i].action->getTag() == tag) {
            markRemoved(*element, i);
            break;
        }
    }
    if (!m_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (const Running& r : element->actions) {
        if (!r.removed && r.action->getTag() == tag) return r.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    // Uses the live count rather than the list size, which may still include flagged entries.
    return element ? element->liveCount : 0;
}

bool ActionManager::isActionRunning(const Action* action) const {
    Element* element = action ? find(action->getOriginalTarget()) : nullptr;
    if (!element) return false;
    return std::any_of(element->actions.begin(), element->actions.end(),
                       [action](const Running& r) { return !r.removed && r.action.get() == action; });
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

std::vector<Node*> ActionManager::pauseAllRunningActions() {
    std::vector<Node*> paused;
    for (auto& element : m_elements) {
        // Targets that are already paused are left out of the result, so handing it to
        // resumeTargets() does not wake those paused separately.
        if (!element->paused && element->liveCount > 0) {
            element->paused = true;
            paused.push_back(element->target.get());
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const std::vector<Node*>& targets) {
    for (Node* target : targets)
        resumeTarget(target);
}

void ActionManager::update(float dt) {
    // Keeps the manager alive if a callback drops the last other reference to it during the walk.
    RefPtr<ActionManager> self(this);
    // A callback may call update() again. The inner call restores true on leaving, so only the
    // outermost one compacts.
    const bool nested = m_updating;
    m_updating = true;
    // The local copy keeps this walk's number even if a nested update() raises m_frame. For
    // example, an action added during frame 7 is stamped 7, fails the 7 < 7 test now and is
    // stepped in frame 8.
    const uint64_t frame = ++m_frame;
    // Elements are only appended during the walk and the action lists only grow, so indexes stay
    // valid; elements are destroyed only in compact().
    for (size_t e = 0; e < m_elements.size(); ++e) {
        Element* element = m_elements[e].get();
        for (size_t i = 0; i < element->actions.size(); ++i) {
            // Tested before each action, so a callback that pauses its own target also holds back
            // the target's remaining actions in this frame.
            if (element->paused) break;
            if (element->actions[i].removed || element->actions[i].frameAdded >= frame) continue;
            // Holds its own reference and no reference to the entry: the step may add an action
            // and reallocate the list.
            RefPtr<Action> action = element->actions[i].action;
            action->step(dt);
            if (!element->actions[i].removed && action->isDone()) {
                // Flagged before stop(), so code run by stop() sees the action as no longer
                // running and may add it again.
                markRemoved(*element, i);
                action->stop();
            }
        }
    }
    m_updating = nested;
    if (!m_updating) compact();
}

void ActionManager::compact() {
    // Released only once the tables are consistent again: dropping an action or a target may run
    // destructors that call back in.
    std::vector<RefPtr<Action>> releasedActions;
    std::vector<RefPtr<Node>> releasedTargets;
    for (auto& element : m_elements) {
        auto& actions = element->actions;
        // Equal counts mean that nothing is flagged, so the list needs no rebuild.
        if (element->liveCount == actions.size()) continue;
        std::vector<Running> kept;
        kept.reserve(element->liveCount);
        for (auto& r : actions) {
            if (r.removed) {
                releasedActions.push_back(std::move(r.action));
            } else {
                kept.push_back(std::move(r));
            }
        }
        actions.swap(kept);
    }
    auto idle = [](const std::unique_ptr<Element>& e) { return e->actions.empty(); };
    for (auto& element : m_elements) {
        if (!idle(element)) continue;
        // The map key is read before the next line moves the target out of the element.
        m_byTarget.erase(element->target.get());
        releasedTargets.push_back(std::move(element->target));
    }
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(), idle), m_elements.end());
}

} // namespace engine
