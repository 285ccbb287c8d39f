/*
 * Reports the actions of a page that wait for something that cannot happen. The state graph has
 * already worked out which states each target can reach and why an action cannot run; the code
 * here compares those results with what the actions ask for and puts them into words. It goes
 * through the elements and then the page itself as targets of states, and last through the actions
 * one by one. Nothing is kept between calls: the layout and graph are read from the PageCheck, and
 * each finding goes back through its report with a text of what is wrong and one of how to mend
 * it.
 */
#include "tools/lumeko-book/DeadEndRule.h"

#include "player/document/ActionProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/document/TriggerNames.h"
#include "tools/lumeko-book/ActionEffects.h"
#include "tools/lumeko-book/PageCheck.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Action = StateGraph::Action;
using Why = StateGraph::Why;

std::string quotedNumber(int n) {
    return "\"" + std::to_string(n) + "\"";
}

// Joins with commas and a final "and": one part stays as it is, two give "a and b", three give "a,
// b and c". An empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

// "its actions 2 and 3 and action 1 of element 7": actions named from the element `self`.
std::string describe(const PageCheck& page, const std::vector<const Action*>& actions, int self) {
    // Grouped by owner so that each element is named once, however its actions are spread in the
    // list. The map also puts the other owners in the order of their element indices.
    std::map<int, std::vector<int>> byOwner;
    for (const Action* a : actions)
        byOwner[a->owner].push_back(a->index);
    std::vector<std::string> parts;
    // The element the finding is about comes first and is called "its"; the loop below then skips
    // it, so that it is not named twice.
    if (byOwner.count(self)) parts.push_back("its " + PageCheck::actionList(byOwner[self]));
    for (const auto& [owner, indices] : byOwner) {
        if (owner == self) continue;
        parts.push_back(PageCheck::actionList(indices) + " of element " +
                        std::to_string(page.layout.element(owner).record->tag));
    }
    return joined(parts);
}

// Why an action whose next state is the one asked for does not set it.
std::string whyNotSet(const Action& setter) {
    // The first reason that fits wins, so the order matters: a drag with repeat -1 is explained as
    // a drag, not as a repeat. The last line catches setters that would set the state but do not
    // get to run.
    const ActionProperties& record = *setter.record;
    if (ActionEffects::isDrag(record.type)) return "a drag sets no state";
    if (record.type == ActionTypeChangePage) return "a page change leaves the page instead";
    if (record.repeat == -1) return "it repeats forever, so it never ends";
    return "it never runs";
}

// Whether the action waits for a state of another element than its own (a drag never does).
bool asksTargetState(const Action& a) {
    return a.target != a.owner && !ActionEffects::isDrag(a.record->type);
}

// Whether the action waits for `target` to be in `state`.
bool waitsFor(const Action& a, int target, int state) {
    // An action can ask for two states at once, its owner's and its target's; either one being the
    // state in question is enough. This must test the same conditions as the collecting loop in
    // checkStates, or a state could be reported with no action waiting for it.
    if (a.owner == target && StateGraph::ownerStateNeeded(a) == state) return true;
    return asksTargetState(a) && a.target == target && a.record->targetState == state;
}

} // namespace

void DeadEndRule::check(PageCheck& page) {
    for (size_t i = 0; i < page.layout.elements().size(); ++i)
        checkStates(page, int(i));
    checkStates(page, PageLayout::kPageTarget);
    checkActions(page);
}

void DeadEndRule::checkStates(PageCheck& page, int target) {
    const bool isPage = target == PageLayout::kPageTarget;
    // The states that actions wait for on this target.
    std::set<int> mentioned;
    for (const Action& a : page.graph.actions()) {
        // The same filter is used when the waiting actions are gathered below, so a state in the
        // set has at least one action to name. A needed state of -1 asks for nothing and is left
        // out, here and for the target's state.
        if (!page.graph.waitsForStates(a)) continue;
        if (a.owner == target && StateGraph::ownerStateNeeded(a) != -1)
            mentioned.insert(StateGraph::ownerStateNeeded(a));
        if (asksTargetState(a) && a.target == target && a.record->targetState != -1)
            mentioned.insert(a.record->targetState);
    }
    const std::set<int>& reachable = page.graph.reachable(target);
    for (int state : mentioned) {
        // One finding for each state and target, however many actions wait for it.
        if (reachable.count(state)) continue;
        std::vector<const Action*> waiting, setters;
        for (const Action& a : page.graph.actions()) {
            if (page.graph.waitsForStates(a) && waitsFor(a, target, state)) waiting.push_back(&a);
            // Setters are gathered whether or not they run. As the state is not reachable, the
            // ones found are those that fail to set it, and the finding gives the reason for each.
            if (a.target == target && a.record->nextState == state) setters.push_back(&a);
        }
        // The page has no element record to take a tag from, so it must not be looked up in the
        // layout.
        const std::string tag = isPage ? "-2" : std::to_string(page.layout.element(target).record->tag);
        const std::string s = std::to_string(state);
        std::string what = "state " + s + " is never reached, so " + describe(page, waiting, target) +
                           (waiting.size() == 1 ? " never runs" : " never run") + ": ";
        if (setters.empty()) {
            what += "no action sets " + std::string(isPage ? "the page" : "it") + " to state " + s;
        } else {
            std::vector<std::string> reasons;
            // Each setter is described alone because its reason is its own, as in "its action 2
            // would, but it repeats forever, so it never ends".
            for (const Action* setter : setters)
                reasons.push_back(describe(page, {setter}, target) + " would, but " + whyNotSet(*setter));
            what += "no action that runs sets it (" + joined(reasons) + ")";
        }
        // An action without a targetId acts on its own element, which is why the fix for an
        // element offers that second way and the fix for the page does not.
        const std::string fix =
            "give an action that runs nextstate=" + quotedNumber(state) + " and " +
            (isPage ? "targetId=\"-2\""
                    : "targetId=\"" + tag + "\" (or an action of element " + tag + " without a targetId)") +
            ", or remove the actions that wait for state " + s;
        page.report(isPage ? page.atPage("unreachable-state") : page.atElement("unreachable-state", target),
                    what, fix);
    }
}

void DeadEndRule::checkActions(PageCheck& page) {
    // Elements whose actions the player never runs get one line for all of them.
    std::map<int, std::vector<int>> unrun;
    for (const Action& a : page.graph.actions())
        if (a.why == Why::OwnerRunsNoActions) unrun[a.owner].push_back(a.index);
    for (const auto& [owner, indices] : unrun) {
        const PageLayout::Element& element = page.layout.element(owner);
        // An element of unknown kind gets no line here: the advice names kinds of elements, and
        // there is no kind to name.
        if (element.kind == PageLayout::Kind::Unknown) continue;
        const std::string tag = std::to_string(element.record->tag);
        page.report(page.atElement("never-fires", owner),
                    "the player never runs the actions of " + PageLayout::kindWithArticle(element.kind) +
                        ", so its " + PageCheck::actionList(indices) +
                        (indices.size() == 1 ? " never runs" : " never run"),
                    "give these actions to an image, animated sprite or text, with targetId=\"" + tag + "\"");
    }
    for (const Action& a : page.graph.actions()) {
        const ActionProperties& r = *a.record;
        const NodeProperties& owner = *page.layout.element(a.owner).record;
        const std::string tag = std::to_string(owner.tag);
        // -1 when the action does not ask for a state of its owner.
        const int needed = StateGraph::ownerStateNeeded(a);
        std::string what, fix;
        // Each case fills both texts for the one report after the switch. A new reason in the
        // graph falls to the default and stays silent until it gets a case here.
        switch (a.why) {
        case Why::NoTarget:
            what = "its target " + std::to_string(r.targetTag) + " names nothing, so it never runs";
            fix = kTargetTagFix;
            break;
        case Why::StateNeverChanges:
            what = "waits for a state change of element " + tag +
                   " (trigger 6), and no action that runs sets its state";
            fix = "give an action that runs a nextstate and targetId=\"" + tag +
                  "\", or give this action another trigger";
            break;
        case Why::StateNeverSet:
            what = "waits for element " + tag + " to change into state " + std::to_string(needed) +
                   " (trigger 6), which it only starts in: no action that runs sets it to " +
                   std::to_string(needed);
            fix = "give an action that runs nextstate=" + quotedNumber(needed) + " and targetId=\"" + tag +
                  "\", or give this action another trigger (7 for the page appearing)";
            break;
        case Why::NoSensor:
            what = "waits for a sensor (trigger " + std::to_string(r.trigger) +
                   "), and no sensor of the page has the tag " + "its element's sensorid names";
            fix = "give sensorid the tag of a sensor (type=\"sensor\") of the page";
            break;
        case Why::NoPuzzle:
            what =
                "waits for a puzzle (trigger " + std::to_string(r.trigger) + "), and the page has no puzzle";
            fix = "add a puzzle action to the page, or give this action another trigger";
            break;
        case Why::NoDrag:
            what =
                "waits for a drop without glide (trigger 3001), which comes only to an element with a drag";
            fix = "give element " + tag + " a drag action, or use trigger 21 (released on it)";
            break;
        // Either the owner's or the target's state can be the one that does not hold. With the
        // owner needed in state 3 the owner is named; with 1 or -1 the owner is no obstacle, so
        // the target's state is given instead.
        case Why::PageAppearsInStateOne:
            what = "waits for the page to appear (trigger 7) with " +
                   (needed != -1 && needed != 1 ? "element " + tag + " in state " + std::to_string(needed)
                                                : "its target in state " + std::to_string(r.targetState)) +
                   ", and the page appears while every element is in state 1";
            fix = "wait for state 1 (or any state) there, or give this action trigger 6 to run when that "
                  "state is set";
            break;
        // Owner and target are one element here, so id 2 with targetlocalstate 3 would need it to
        // be in both states at the same moment.
        case Why::ContradictoryStates:
            what = "targets its own element and asks it to be in state " + std::to_string(r.localState) +
                   " (id) and in state " + std::to_string(r.targetState) + " (targetlocalstate) at once";
            fix = "leave out targetlocalstate, or make it " + quotedNumber(r.localState);
            break;
        // Actions that fire end here, and so do those with a reason told elsewhere, such as the
        // owners that run no actions, which were reported together above.
        default:
            continue;
        }
        page.report(page.atAction("never-fires", a.owner, a.index), what, fix);
    }
}
