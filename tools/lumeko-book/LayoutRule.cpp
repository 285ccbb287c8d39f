/*
 * Checks each element's geometry against the page and against a child's finger. For every element
 * in turn it measures the touchable area, tests whether the element can be seen on any of the
 * page's sizes, and looks for swipes that compete with a drag. The three checks are independent
 * and share only the PageCheck, whose layout gives places and sizes and whose graph tells which
 * actions fire and which states are reached. Each returns early where the layout could not place
 * the element, since nothing can be measured then.
 */
#include "tools/lumeko-book/LayoutRule.h"

#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/document/TriggerNames.h"
#include "tools/lumeko-book/ActionEffects.h"
#include "tools/lumeko-book/PageCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Action = StateGraph::Action;

// A length in points as a finding writes it: whole when it is, else to one decimal.
std::string points(float v) {
    char text[32];
    // The tolerance matches the one decimal shown: 43.96 is written as 44 and not as 44.0, while
    // 43.9 stays 43.9.
    std::snprintf(text, sizeof text, std::fabs(v - std::round(v)) < 0.05f ? "%.0f" : "%.1f", double(v));
    return text;
}

bool isSwipe(int trigger) {
    // Relies on the swipe triggers having neighbouring values, with the general swipe first and
    // the downward one last.
    return trigger >= TriggerSwipe && trigger <= TriggerSwipeDown;
}

// Whether the drag's area lets the element move along the swipe's way (a book's own drags have
// no area, so they move every way).
bool dragMovesAlong(const ActionProperties& drag, int swipe, const engine::Rect& box) {
    // The element has room to move only where the area is larger than the element itself: an area
    // 300 wide leaves 100 points to an element 200 wide, and one exactly 200 wide leaves none.
    const bool acrossFree = drag.constraintMax.x - drag.constraintMin.x > box.size.width;
    const bool upDownFree = drag.constraintMax.y - drag.constraintMin.y > box.size.height;
    if (swipe == TriggerSwipeLeft || swipe == TriggerSwipeRight) return acrossFree;
    if (swipe == TriggerSwipeUp || swipe == TriggerSwipeDown) return upDownFree;
    // A swipe without a direction of its own collides with a drag along either axis.
    return acrossFree || upDownFree;
}

} // namespace

void LayoutRule::check(PageCheck& page) {
    for (size_t i = 0; i < page.layout.elements().size(); ++i) {
        checkHotZone(page, int(i));
        checkOnPage(page, int(i));
        checkDragAndSwipe(page, int(i));
    }
}

void LayoutRule::checkHotZone(PageCheck& page, int element) {
    const PageLayout::Element& e = page.layout.element(element);
    if (e.kind != PageLayout::Kind::Image || !e.placed || e.hitsNothing ||
        page.graph.touchReach(element) != TouchReach::Why::Reaches)
        return;
    // Only an element with a firing drag or touch action needs a finger-sized area; a small
    // picture that is mere decoration is left alone.
    const bool touched =
        std::any_of(page.graph.actions().begin(), page.graph.actions().end(), [&](const Action& a) {
            return a.owner == element && a.fires() &&
                   (ActionEffects::isDrag(a.record->type) ||
                    TriggerNames::sourceOf(a.record->trigger) == TriggerNames::Source::Touch);
        });
    if (!touched) return;
    // The hit area on the page, through the element's and its parents' scales.
    const float width = e.hitArea.size.width * std::hypot(e.toPage.a, e.toPage.b);
    // The length of the transformed unit vector is the scale along that side whatever the
    // rotation: a side of 60 points at scale 0.5, turned by a quarter, still measures 30.
    const float height = e.hitArea.size.height * std::hypot(e.toPage.c, e.toPage.d);
    if (width >= kSmallestHotZone && height >= kSmallestHotZone) return;
    // The shorter side decides. A zone of 30 x 50 must grow by 44 / 30, about 1.467, so scale 0.5
    // becomes 0.7333 and is suggested as 0.74. The lower bound of 0.01 keeps a side of zero from
    // dividing by zero.
    const float grow = kSmallestHotZone / std::max(std::min(width, height), 0.01f);
    // The 1e-3 taken off before rounding up keeps float error from turning 88.00001 hundredths
    // into 89.
    char scale[32];
    // Rounded up to the hundredth, so that the scale suggested is enough (and no more than that).
    std::snprintf(scale, sizeof scale, "%.2f", std::ceil(double(e.record->scaleX) * grow * 100 - 1e-3) / 100);
    const std::string smallest = points(kSmallestHotZone);
    page.report(
        page.atElement("small-hot-zone", element),
        "its hot zone is " + points(width) + " x " + points(height) + " points" +
            (e.record->touchOnTransparent ? " (the part of its picture that is not transparent)" : "") +
            ", smaller than " + smallest + " x " + smallest + " points, so a child's finger easily misses it",
        "make it at least " + smallest + " x " + smallest + " points: a larger picture, or scale=\"" + scale +
            "\"");
}

void LayoutRule::checkOnPage(PageCheck& page, int element) {
    const PageLayout::Element& e = page.layout.element(element);
    // A sensor is never seen anyway, and a sprite that actions move may well start off the page.
    if (!e.built || !e.placed || e.kind == PageLayout::Kind::Sensor || (e.changes & ActionEffects::kGeometry))
        return;
    const engine::Rect& b = e.bounds;
    // Something of no size is nowhere to be seen wherever it is.
    if (e.zeroScale || b.size.width <= 0 || b.size.height <= 0) return;
    std::string sizes;
    for (const engine::Size& size : page.layout.pageSizes()) {
        // Showing on a single one of the page's sizes is enough to drop the finding. An element
        // that only touches an edge, such as one that ends at x 0, counts as outside.
        if (b.getMaxX() > 0 && b.getMinX() < size.width && b.getMaxY() > 0 && b.getMinY() < size.height)
            return;
        sizes += (sizes.empty() ? "" : " or ") + points(size.width) + " x " + points(size.height);
    }
    const std::string what = "lies wholly outside the page: it covers x " + points(b.getMinX()) + " to " +
                             points(b.getMaxX()) + " and y " + points(b.getMinY()) + " to " +
                             points(b.getMaxY()) +
                             " (from the page's top-left corner, y downward) of a page " + sizes +
                             " points, and no action moves it, so it is never seen";
    std::string fix = e.kind == PageLayout::Kind::Video
                          ? "place its frame's top-left corner (x, y) on the page"
                          : "place its centre (x, y) on the page";
    if (e.parent >= 0) fix += " (a child's x and y count from its parent's top-left corner)";
    fix += ", or remove it";
    page.report(page.atElement("outside-page", element), what, fix);
}

void LayoutRule::checkDragAndSwipe(PageCheck& page, int element) {
    const PageLayout::Element& e = page.layout.element(element);
    if (!e.placed) return;
    // When drags follow in every state, the drag's own state is not asked below, and only the
    // swipe's state narrows the overlap.
    const bool stateless = page.graph.dragsFollowEveryState();
    const std::set<int>& states = page.graph.reachable(element);
    for (const Action& drag : page.graph.actions()) {
        // Each drag gets its own finding, with all the swipes that collide with it.
        if (drag.owner != element || drag.record->type != ActionTypeDrag || !drag.fires()) continue;
        std::vector<int> swipes;
        std::set<int> shared;
        for (const Action& swipe : page.graph.actions()) {
            const ActionProperties& r = *swipe.record;
            if (swipe.owner != element || !swipe.fires() || ActionEffects::isDrag(r.type) ||
                !isSwipe(r.trigger) || !dragMovesAlong(*drag.record, r.trigger, e.bounds))
                continue;
            bool together = false;
            // Only states the element can reach count. If the drag matches states 1 and 2 and the
            // swipe 2 and 3, the two meet in state 2 alone, and not at all if 2 is never reached.
            for (int s : states) {
                if ((stateless || StateGraph::matches(drag.record->localState, s)) &&
                    StateGraph::matches(r.localState, s)) {
                    shared.insert(s);
                    together = true;
                }
            }
            if (together) swipes.push_back(swipe.index);
        }
        if (swipes.empty()) continue;
        std::string words;
        for (size_t i = 0; i < swipes.size(); ++i) {
            // The index is the action's place in this element's own list, which holds because
            // swipes of other owners were skipped above.
            const int trigger = e.record->actions[size_t(swipes[i])]->trigger;
            words += std::string(i ? ", " : "") + TriggerNames::wordOf(trigger);
        }
        std::string inStates;
        for (int s : shared)
            inStates += (inStates.empty() ? "" : ", ") + std::to_string(s);
        // Action numbers in findings count from 1, the stored index from 0.
        page.report(page.atElement("drag-swipe", element),
                    "its drag (action " + std::to_string(drag.index + 1) + ") and its " +
                        PageCheck::actionList(swipes) + " (" + words + ") answer the same finger in state" +
                        (shared.size() == 1 ? " " : "s ") + inStates +
                        ": a quick drag also swipes, and the swipe's action fights the drag",
                    "give the drag and the swipes different states (id), or keep only one of them");
    }
}
