#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs the actions of every target, in the order the targets first got an action and, per target,
// in the order the actions were added. Targets are retained while they have actions.
// Adding or removing actions while a step runs is safe: a removed action is not stepped again, and
// an action added during update() is first stepped in the next frame, so chains of instant actions
// that start one another advance one link per frame instead of spinning inside one.
class ActionManager : public Ref {
  public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target (startWithTarget now). An action runs on one target at a time;
    // adding a running action again is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(const Action* action);
    // Removes the first action of the target with the tag.
    void removeActionByTag(int tag, const Node* target);
    // First running action of the target with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Whether the action runs on the node it was started on: added, not finished and not removed.
    // A callback inside an action asks it to tell an action that reached its end from one that
    // was stopped on the way (a sequence stopped by one of its callbacks still runs the rest of
    // that step).
    bool isActionRunning(const Action* action) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;
    // Pauses every target with actions and returns them, for resumeTargets.
    std::vector<Node*> pauseAllRunningActions();
    void resumeTargets(const std::vector<Node*>& targets);

    // One frame: steps every action of every unpaused target; finished actions are stopped and
    // removed.
    void update(float dt);

  private:
    struct Running {
        RefPtr<Action> action;
        uint64_t frameAdded;
        bool removed = false;
    };
    struct Element {
        RefPtr<Node> target;
        std::vector<Running> actions;
        bool paused = false;
        size_t liveCount = 0;
    };

    Element* find(const Node* target) const;
    void markRemoved(Element& element, size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> m_elements;
    std::unordered_map<const Node*, Element*> m_byTarget;
    uint64_t m_frame = 0;
    bool m_updating = false;
};

} // namespace engine
