/*
 * Goes through the page graph's actions and, for each puzzle action, looks up the element its
 * pieceSpreadId names; a lookup that finds nothing, or finds an element with no picture to cut,
 * becomes a finding on that action.
 */
#include "tools/lumeko-book/PuzzleRule.h"

#include "player/document/ActionProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PropertyTypes.h"
#include "tools/lumeko-book/PageCheck.h"

#include <string>

namespace {

// The kinds the player spreads pieces over: those it makes a sprite of.
bool spreadsOver(const PageLayout::Element& e) {
    switch (e.kind) {
    case PageLayout::Kind::Image:
    case PageLayout::Kind::Sheet:
    case PageLayout::Kind::Text:
    case PageLayout::Kind::Canvas:
        // A listed kind still fails while the element is not built, so check looks at built again
        // to tell the two reasons apart.
        return e.built;
    default:
        return false;
    }
}

} // namespace

void PuzzleRule::check(PageCheck& page) {
    for (const StateGraph::Action& a : page.graph.actions()) {
        if (a.record->type != ActionTypePuzzle) continue;
        const int tag = a.record->pieceSpreadId;
        const std::string named = "element " + std::to_string(tag);
        const int spread = page.layout.elementWithTag(tag);
        std::string why;
        // The negative index has to be ruled out first, since spreadsOver needs a real element.
        if (spread < 0) {
            why = "the page has no " + named;
        } else if (!spreadsOver(page.layout.element(spread))) {
            const PageLayout::Element& e = page.layout.element(spread);
            // An image lands here only when it is not built, so it gets the second ending; a built
            // element of an unlisted kind gets the first.
            why = named + " is " + PageLayout::kindWithArticle(e.kind) +
                  (e.built ? ", which has no picture to cut the slots from" : " the player does not make");
        } else {
            continue;
        }
        page.report(page.atAction("no-spread", a.owner, a.index),
                    "its puzzle spreads the pieces over " + named + " (pieceSpreadId), and " + why +
                        ", so the puzzle never starts",
                    "give pieceSpreadId the tag of the image of the page whose picture holds the slots");
    }
}
