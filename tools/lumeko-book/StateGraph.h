#pragma once

#include "tools/lumeko-book/PageLayout.h"
#include "tools/lumeko-book/TouchReach.h"

#include <set>
#include <vector>

class ActionProperties;
class BookProperties;

// The states each element of a page can be in, and the actions that can ever fire, worked out the
// way the player chains actions: every element starts in state 1; an action fires when its trigger
// comes to its element while its element is in the action's own state and its target in the
// target state; at its end it sets its target's next state, and the target then offers itself the
// state-change trigger (6) in that state. The page-appeared trigger (7) comes once, while every
// element is still in state 1.
//
// The graph leans towards "can": it takes any state an element may reach as possible at any time,
// so an action it calls dead never fires, whatever the child does, while a few impossible
// combinations of states pass unnoticed.
class StateGraph {
  public:
    // Why an action never fires; Fires when it can.
    enum class Why {
        Fires,
        // Its element is a kind whose own actions the player never runs (video, sensor, canvas).
        OwnerRunsNoActions,
        // Its target tag names nothing the player can find (a negative tag other than -1 and -2).
        NoTarget,
        // Said by the record checks already: a missing target element, an unknown trigger.
        AlreadyReported,
        // A touch trigger (or a drag) on an element that never gets a touch (TouchReach says why).
        NoTouch,
        // The state-change trigger on an element whose state no action ever sets.
        StateNeverChanges,
        // A sensor trigger on an element no sensor of the page is named for (its "sensorid").
        NoSensor,
        // A puzzle trigger on a page without a puzzle.
        NoPuzzle,
        // The dropped-without-glide trigger (3001) on an element that has no drag.
        NoDrag,
        // The page-appeared trigger in a state other than 1, or waiting for its target's.
        PageAppearsInStateOne,
        // Its element is its target and the two states it asks for differ.
        ContradictoryStates,
        // Its element's state is never reached (the state rule tells of it).
        OwnerStateUnreached,
        // The state-change trigger in a state the element starts in but no action sets.
        StateNeverSet,
        // Its target's state is never reached (the state rule tells of it on the target).
        TargetStateUnreached,
    };

    struct Action {
        int owner = 0;
        // Among its element's actions, from 0.
        int index = 0;
        const ActionProperties* record = nullptr;
        // An element index, PageLayout::kPageTarget or PageLayout::kNoTarget.
        int target = PageLayout::kNoTarget;
        Why why = Why::Fires;
        bool fires() const { return why == Why::Fires; }
    };

    StateGraph(const BookProperties& book, const PageLayout& layout);

    const std::vector<Action>& actions() const { return m_actions; }
    // The states an element (or, for kPageTarget, the page) can be in.
    const std::set<int>& reachable(int element) const;
    // Whether the element runs actions of its own on triggers (images, animated sprites, texts).
    bool runsActions(int element) const;
    // Why the element gets no touch, as the graph took it.
    TouchReach::Why touchReach(int element) const { return m_touch[size_t(element)]; }
    // Whether the states the action asks for count as waited for: its element runs actions, and it
    // neither waits for the page to appear nor asks its own element for two states at once (those
    // are told of as the action's own dead end).
    bool waitsForStates(const Action& action) const;
    // The state the action needs its own element in for its trigger to start it: its own state,
    // or, when it targets its own element, the target state; -1 for any.
    static int ownerStateNeeded(const Action& action);
    // Whether an action asking for `wanted` (-1 for any) runs in `state`.
    static bool matches(int wanted, int state) { return wanted == -1 || wanted == state; }
    // Whether the book's drags follow the finger whatever state their element is in (books up to
    // version 1.5).
    bool dragsFollowEveryState() const;

  private:
    struct Node {
        std::set<int> reachable{1};
        // States set by an action's end: the state-change trigger comes in these.
        std::set<int> entered;
    };

    Node& node(int element);
    const Node& node(int element) const;
    bool triggerComes(const Action& action) const;
    bool canFire(const Action& action) const;
    void settle();
    Why whyNot(const Action& action) const;

    const BookProperties& m_book;
    const PageLayout& m_layout;
    std::vector<Action> m_actions;
    std::vector<Node> m_nodes;
    Node m_page;
    std::vector<TouchReach::Why> m_touch;
    std::set<int> m_sensorTags;
    bool m_hasPuzzle = false;
};
