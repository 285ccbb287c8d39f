/*
 * Works out which states the elements of one page can reach, which actions can fire, and why the
 * others cannot. The constructor first gathers touch reach, sensor tags and whether there is a
 * puzzle, because triggerComes reads them. Then settle grows the states until no action adds one,
 * and only after that is each action judged by canFire and, if dead, explained by whyNot. The
 * public queries only read the result.
 */
#include "tools/lumeko-book/StateGraph.h"

#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/document/TriggerNames.h"
#include "tools/lumeko-book/ActionEffects.h"

#include <algorithm>

namespace {

// Books up to this format version let drags follow the finger whatever the sprite's state.
constexpr float kLastStatelessDragVersion = 1.5f;

// Has the type of a node's sets, so canFire can choose between them by reference without a copy.
const std::set<int> kStateOne{1};

bool reaches(TouchReach::Why why) {
    // An element the player does not make has its file's problem said; its actions are taken as
    // live so that nothing more is blamed on it.
    return why == TouchReach::Why::Reaches || why == TouchReach::Why::NotMade;
}

bool hasDrag(const NodeProperties& record) {
    return std::any_of(record.actions.begin(), record.actions.end(),
                       [](const auto& a) { return a->type == ActionTypeDrag; });
}

} // namespace

// Keeps references to both arguments and pointers to the action records, so these must outlive the
// graph. Nodes and touch reaches share the layout's element indexes.
StateGraph::StateGraph(const BookProperties& book, const PageLayout& layout)
    : m_book(book), m_layout(layout), m_nodes(layout.elements().size()) {
    for (size_t i = 0; i < layout.elements().size(); ++i) {
        const PageLayout::Element& element = layout.element(int(i));
        m_touch.push_back(TouchReach::whyNot(element));
        // A sensor the player does not make is left out, so actions naming only its tag get no
        // sensor trigger.
        if (element.built && element.record->type == NodeTypeSensor) m_sensorTags.insert(element.record->tag);
        const auto& records = element.record->actions;
        for (size_t k = 0; k < records.size(); ++k) {
            Action action;
            action.owner = int(i);
            action.index = int(k);
            action.record = records[k];
            action.target = layout.targetOf(int(i), *records[k]);
            if (records[k]->type == ActionTypePuzzle) m_hasPuzzle = true;
            m_actions.push_back(action);
        }
    }
    // No action may be judged before this ends, since a later one in the list may still add the
    // state it waits for.
    settle();
    for (Action& action : m_actions)
        action.why = canFire(action) ? Why::Fires : whyNot(action);
}

// Takes an element index or kPageTarget. kNoTarget has no node, so callers turn it away first, as
// canFire does.
StateGraph::Node& StateGraph::node(int element) {
    return element == PageLayout::kPageTarget ? m_page : m_nodes[size_t(element)];
}

const StateGraph::Node& StateGraph::node(int element) const {
    return element == PageLayout::kPageTarget ? m_page : m_nodes[size_t(element)];
}

const std::set<int>& StateGraph::reachable(int element) const {
    return node(element).reachable;
}

bool StateGraph::runsActions(int element) const {
    const PageLayout::Kind kind = m_layout.element(element).kind;
    return kind == PageLayout::Kind::Image || kind == PageLayout::Kind::Sheet ||
           kind == PageLayout::Kind::Text;
}

bool StateGraph::waitsForStates(const Action& action) const {
    if (!runsActions(action.owner)) return false;
    const ActionProperties& record = *action.record;
    // In books whose drags ignore states, a drag's state is not waited for.
    if (ActionEffects::isDrag(record.type)) return !dragsFollowEveryState();
    // These two are told of on their own: their states cannot hold whatever the page reaches.
    if (record.trigger == TriggerPageAppeared) return false;
    const bool self = action.target == action.owner;
    return !(self && record.localState != -1 && record.targetState != -1 &&
             record.localState != record.targetState);
}

bool StateGraph::dragsFollowEveryState() const {
    return m_book.version <= kLastStatelessDragVersion;
}

int StateGraph::ownerStateNeeded(const Action& action) {
    // A drag follows the finger in its own state, whatever its target is in.
    if (ActionEffects::isDrag(action.record->type)) return action.record->localState;
    // On its own element, localState -1 with targetState 3 needs 3, while localState 2 needs 2.
    // With another target, localState -1 stays -1, for any state.
    if (action.record->localState != -1 || action.target != action.owner) return action.record->localState;
    return action.record->targetState;
}

bool StateGraph::triggerComes(const Action& action) const {
    const int trigger = action.record->trigger;
    const NodeProperties& owner = *m_layout.element(action.owner).record;
    switch (TriggerNames::sourceOf(trigger)) {
    case TriggerNames::Source::Touch:
        // Any drag among the owner's actions is enough, even one that cannot fire itself.
        if (trigger == TriggerDroppedWithoutGlide && !hasDrag(owner)) return false;
        return reaches(m_touch[size_t(action.owner)]);
    case TriggerNames::Source::StateChange:
        // Empty until some action sets a state here, so a chain of state changes has to be started
        // by another trigger.
        return !node(action.owner).entered.empty();
    case TriggerNames::Source::Sensor:
        // Both sensor triggers come once any action of the element names one of the page's sensors.
        return std::any_of(owner.actions.begin(), owner.actions.end(),
                           [this](const auto& a) { return m_sensorTags.count(a->sensorId) != 0; });
    case TriggerNames::Source::Puzzle:
        return m_hasPuzzle;
    case TriggerNames::Source::PageAppeared:
    case TriggerNames::Source::Blow:
    case TriggerNames::Source::Shake:
        return true;
    case TriggerNames::Source::None:
        break;
    }
    return false;
}

// Judges by the states known so far, so during settle a false may only mean not yet. More states
// can turn the answer to true but never back to false, which settle relies on.
bool StateGraph::canFire(const Action& action) const {
    const ActionProperties& record = *action.record;
    if (!runsActions(action.owner) || action.target == PageLayout::kNoTarget) return false;
    const Node& owner = node(action.owner);
    if (ActionEffects::isDrag(record.type)) {
        // A drag follows the moving finger in its own state; the target's state plays no part.
        if (!reaches(m_touch[size_t(action.owner)])) return false;
        if (dragsFollowEveryState()) return true;
        return std::any_of(owner.reachable.begin(), owner.reachable.end(),
                           [&](int s) { return matches(record.localState, s); });
    }
    if (!triggerComes(action)) return false;
    // The state-change trigger looks at states that were set, not at the starting one: waiting for
    // state 1 works only if some action sets 1.
    const std::set<int>& ownerStates = record.trigger == TriggerStateChanged   ? owner.entered
                                       : record.trigger == TriggerPageAppeared ? kStateOne
                                                                               : owner.reachable;
    // For an action on its own element this choice is not read, as the loop decides before
    // reaching it.
    const std::set<int>& targetStates = record.trigger == TriggerPageAppeared || action.target == action.owner
                                            ? kStateOne
                                            : node(action.target).reachable;
    for (int s : ownerStates) {
        if (!matches(record.localState, s)) continue;
        // An element is in one state at a time, so both wishes must match the same s: localState 1
        // with targetState 2 fails here even when 1 and 2 are both reachable. With separate
        // elements, any pair of reachable states counts.
        if (action.target == action.owner) {
            if (matches(record.targetState, s)) return true;
            continue;
        }
        if (record.targetState == -1 || targetStates.count(record.targetState)) return true;
    }
    return false;
}

void StateGraph::settle() {
    // Each round can only add states, and only states some action names, so this ends.
    for (bool grew = true; grew;) {
        // Repeats because order in the list is not order of play: an action waiting for state 3,
        // listed before the one that sets 3, first fires in the second round.
        grew = false;
        for (const Action& action : m_actions) {
            if (!ActionEffects::setsNextState(*action.record) || !canFire(action)) continue;
            Node& target = node(action.target);
            const int next = action.record->nextState;
            // The insert stands left of the || so that it runs even when grew is already true.
            // Setting state 1 adds nothing to reachable but may add to entered, which is growth
            // too.
            grew = target.reachable.insert(next).second || grew;
            grew = target.entered.insert(next).second || grew;
        }
    }
}

// Meant for actions canFire has refused, once the states are settled. The first test that holds
// gives the reason, so the order of tests decides what is told.
StateGraph::Why StateGraph::whyNot(const Action& action) const {
    const ActionProperties& record = *action.record;
    if (!runsActions(action.owner)) return Why::OwnerRunsNoActions;
    if (action.target == PageLayout::kNoTarget)
        return record.targetTag >= 0 ? Why::AlreadyReported : Why::NoTarget;
    const Node& owner = node(action.owner);
    // If touches arrive, an unreached state is all that can stop a drag.
    if (ActionEffects::isDrag(record.type))
        return reaches(m_touch[size_t(action.owner)]) ? Why::OwnerStateUnreached : Why::NoTouch;
    switch (TriggerNames::sourceOf(record.trigger)) {
    case TriggerNames::Source::None:
        return Why::AlreadyReported;
    case TriggerNames::Source::Touch:
        if (!reaches(m_touch[size_t(action.owner)])) return Why::NoTouch;
        // Touch is known to reach the owner here, so only the missing drag can make triggerComes
        // fail.
        if (!triggerComes(action)) return Why::NoDrag;
        break;
    case TriggerNames::Source::Sensor:
        if (!triggerComes(action)) return Why::NoSensor;
        break;
    case TriggerNames::Source::Puzzle:
        if (!triggerComes(action)) return Why::NoPuzzle;
        break;
    default:
        break;
    }
    const bool self = action.target == action.owner;
    const int needed = ownerStateNeeded(action);
    // For an action on itself with localState 1 and targetState 2, needed is 1, so it passes this
    // test and is told of as contradictory below.
    if (record.trigger == TriggerPageAppeared &&
        (!matches(needed, 1) || (!self && !matches(record.targetState, 1))))
        return Why::PageAppearsInStateOne;
    if (self && record.localState != -1 && record.targetState != -1 &&
        record.localState != record.targetState)
        return Why::ContradictoryStates;
    // For a state-change trigger with nothing ever set, needing state 3 stops here, while needing
    // 1 goes on to StateNeverChanges. Needing 1 when only 2 is set ends at StateNeverSet.
    if (needed != -1 && !owner.reachable.count(needed)) return Why::OwnerStateUnreached;
    if (record.trigger == TriggerStateChanged && owner.entered.empty()) return Why::StateNeverChanges;
    if (record.trigger == TriggerStateChanged && needed != -1 && !owner.entered.count(needed))
        return Why::StateNeverSet;
    if (!self && record.targetState != -1 && !node(action.target).reachable.count(record.targetState))
        return Why::TargetStateUnreached;
    // Every way an action can fail is one of the above; nothing is said of anything else.
    return Why::AlreadyReported;
}
