#include "tools/lumeko-book/TouchRule.h"

#include "player/document/ActionProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/document/TriggerNames.h"
#include "tools/lumeko-book/ActionEffects.h"
#include "tools/lumeko-book/PageCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using Action = StateGraph::Action;

// The start policy of "actionwill" 2: the action stops all of its target's actions and starts
// again, so it starts something even while it runs.
constexpr int kWillDoAfterStoppingAll = 4;
// How far outside a cover's edge a corner may lie and still count as under it (rounding).
constexpr float kEdgeSlack = 0.01f;

// Triggers that reach an element only when the walk of the touch going down came to it (it then
// holds the touch): everything but the release triggers every target hears and the finger over.
bool needsTheTouchDown(const ActionProperties& record) {
    if (ActionEffects::isDrag(record.type)) return true;
    switch (record.trigger) {
    case TriggerTouchBegan:
    case TriggerFirstTouch:
    case TriggerTouchMoved:
    case TriggerTap:
    case TriggerSwipe:
    case TriggerSwipeLeft:
    case TriggerSwipeRight:
    case TriggerSwipeUp:
    case TriggerSwipeDown:
    case TriggerLastTouchReleased:
    case TriggerDroppedWithoutGlide:
        return true;
    default:
        return false;
    }
}

// Whether every point lies in the convex quad (corners in order round it), edges included.
bool inside(const std::array<engine::Point, 4>& quad, const std::array<engine::Point, 4>& points) {
    for (const engine::Point& p : points) {
        float sign = 0;
        for (size_t i = 0; i < 4; ++i) {
            const engine::Point& a = quad[i];
            const engine::Point& b = quad[(i + 1) % 4];
            const float edge = std::hypot(b.x - a.x, b.y - a.y);
            if (edge <= 0) return false;
            // Signed distance of p from the edge's line.
            const float d = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / edge;
            if (std::fabs(d) <= kEdgeSlack) continue;
            if (sign == 0) sign = d;
            if ((d > 0) != (sign > 0)) return false;
        }
    }
    return true;
}

std::string triggerWords(const PageCheck& page, int element, const std::vector<int>& actions) {
    std::set<std::string> seen;
    std::vector<std::string> words;
    for (int index : actions) {
        const ActionProperties& record = *page.layout.element(element).record->actions[size_t(index)];
        const char* word = ActionEffects::isDrag(record.type) ? "drag" : TriggerNames::wordOf(record.trigger);
        if (word && seen.insert(word).second) words.push_back(word);
    }
    std::string text;
    for (size_t i = 0; i < words.size(); ++i)
        text += (i ? ", " : "") + words[i];
    return text;
}

std::string neverRun(const std::vector<int>& actions) {
    return PageCheck::actionList(actions) + (actions.size() == 1 ? " never runs" : " never run");
}

} // namespace

bool TouchRule::movesOrRises(const PageCheck& page, int element) {
    const PageLayout::Element& e = page.layout.element(element);
    if (e.parent >= 0 && (page.layout.element(e.parent).changes & ActionEffects::kGeometry)) return true;
    for (const Action& a : page.graph.actions()) {
        if (!a.fires() ||
            !(ActionEffects::effectsOf(a.record->type) & (ActionEffects::kGeometry | ActionEffects::kDepth)))
            continue;
        // A drag moves the element dragged, whatever it targets.
        const int moved = ActionEffects::isDrag(a.record->type) ? a.owner : a.target;
        // Its own actions that need the touch going down cannot start while it lies covered, so
        // they never take it out from under its cover.
        if (moved == element && !(a.owner == element && needsTheTouchDown(*a.record))) return true;
    }
    return false;
}

void TouchRule::check(PageCheck& page) {
    for (size_t i = 0; i < page.layout.elements().size(); ++i) {
        checkUntouchable(page, int(i));
        checkCovered(page, int(i));
    }
}

void TouchRule::checkUntouchable(PageCheck& page, int element) {
    const TouchReach::Why why = page.graph.touchReach(element);
    if (why == TouchReach::Why::Reaches || why == TouchReach::Why::NotMade ||
        !page.graph.runsActions(element))
        return;
    std::vector<int> dead;
    for (const Action& a : page.graph.actions())
        if (a.owner == element && a.why == StateGraph::Why::NoTouch) dead.push_back(a.index);
    if (dead.empty()) return;
    const PageLayout::Element& e = page.layout.element(element);
    page.report(page.atElement("no-touch", element),
                "never gets a touch: it " + TouchReach::explain(why, e) + ", so its " + neverRun(dead) +
                    " (" + triggerWords(page, element, dead) + ")",
                TouchReach::fix(why, e));
}

void TouchRule::checkCovered(PageCheck& page, int element) {
    const PageLayout::Element& e = page.layout.element(element);
    if (e.kind != PageLayout::Kind::Image || page.graph.touchReach(element) != TouchReach::Why::Reaches)
        return;
    std::vector<int> dead;
    for (const Action& a : page.graph.actions())
        if (a.owner == element && a.fires() && needsTheTouchDown(*a.record)) dead.push_back(a.index);
    if (dead.empty()) return;
    bool certain = true;
    const int cover = coverOf(page, element, certain);
    if (cover < 0) return;
    const PageLayout::Element& c = page.layout.element(cover);
    const std::string tag = std::to_string(e.record->tag), coverTag = std::to_string(c.record->tag);
    std::string what = "lies under element " + coverTag +
                       ", which the touch dispatcher asks first and which takes " +
                       "every touch going down on it in every state it reaches";
    if (!certain)
        what += " (a touch gets through only while element " + coverTag + "'s touch-down action still runs)";
    what += ", so its " + neverRun(dead) + " (" + triggerWords(page, element, dead) + ")";
    std::string fix = "put element " + tag + " above element " + coverTag + " (a later layer, or z above " +
                      std::to_string(c.record->z) + " in its layer), or move it out from under element " +
                      coverTag;
    if (c.kind == PageLayout::Kind::Image)
        fix += ", or let element " + coverTag +
               " start its actions on a tap (30) instead of the touch going down";
    page.report(page.atElement("covered", element), what, fix);
}

int TouchRule::coverOf(const PageCheck& page, int element, bool& certain) {
    const PageLayout::Element& e = page.layout.element(element);
    if (!e.placed || movesOrRises(page, element)) return -1;
    const auto corners = page.layout.hitCorners(element);
    int best = -1;
    for (size_t i = 0; i < page.layout.elements().size(); ++i) {
        const PageLayout::Element& c = page.layout.element(int(i));
        if (!c.touchTarget || c.touchRank >= e.touchRank ||
            (best >= 0 && c.touchRank > page.layout.element(best).touchRank))
            continue;
        const unsigned fixedness =
            ActionEffects::kGeometry | ActionEffects::kVisibility | ActionEffects::kDepth;
        if (!c.placed || !c.takesTouchesEverywhere || c.opacity == 0 || c.zeroScale ||
            (c.changes & fixedness))
            continue;
        if (!inside(page.layout.hitCorners(int(i)), corners)) continue;
        bool sure = true;
        if (!takesEveryTouchDown(page, int(i), sure)) continue;
        best = int(i);
        certain = sure;
    }
    return best;
}

bool TouchRule::takesEveryTouchDown(const PageCheck& page, int cover, bool& certain) {
    // A canvas answers every touch going down on it with a stroke.
    if (page.layout.element(cover).kind == PageLayout::Kind::Canvas) return true;
    for (int state : page.graph.reachable(cover)) {
        bool taken = false, sure = false;
        for (const Action& a : page.graph.actions()) {
            const ActionProperties& r = *a.record;
            if (a.owner != cover || !a.fires() || ActionEffects::isDrag(r.type)) continue;
            if (r.trigger != TriggerTouchBegan && r.trigger != TriggerFirstTouch) continue;
            if (!StateGraph::matches(r.localState, state)) continue;
            if (a.target == cover ? !StateGraph::matches(r.targetState, state) : r.targetState != -1)
                continue;
            taken = true;
            // A running action is passed over unless it restarts or may run twice; a page change
            // never runs (the page goes). The first finger's trigger does not come to a second.
            sure = sure || (r.trigger == TriggerTouchBegan &&
                            (r.type == ActionTypeChangePage || r.willDoType == kWillDoAfterStoppingAll ||
                             r.canRunWhileRunning));
        }
        if (!taken) return false;
        certain = certain && sure;
    }
    return true;
}
