/*
 * Decides from how an element starts, and from what the page may change about it, whether a touch
 * can reach it. The caller passes the reason from whyNot on to explain and fix, with the same
 * element, to get the words of a finding. Reaches and NotMade give empty strings there.
 */
#include "tools/lumeko-book/TouchReach.h"

#include "player/document/NodeProperties.h"

#include <string>

TouchReach::Why TouchReach::whyNot(const PageLayout::Element& element) {
    using Kind = PageLayout::Kind;
    // The kind is tested before built, so a text that is not made counts as NotATarget, not
    // NotMade.
    if (element.kind != Kind::Image && element.kind != Kind::Canvas) return Why::NotATarget;
    if (!element.built) return Why::NotMade;
    // A canvas leaves here, so the opacity, scale and transparency tests apply to images alone.
    if (element.kind == Kind::Canvas) return Why::Reaches;
    // Only the first reason found is given: an image with both opacity and scale 0 is Invisible
    // unless a fade shows it.
    if (element.opacity == 0 && !element.shownByFade) return Why::Invisible;
    if (element.zeroScale && !element.rescaled) return Why::ScaledToNothing;
    // The alpha map is made from the picture shown at the first touch, which an animation may
    // have changed.
    if (element.hitsNothing && !element.repictured) return Why::AllTransparent;
    return Why::Reaches;
}

// Each phrase starts with a verb and has no full stop, because checkUntouchable puts it between
// "it " and ", so its".
std::string TouchReach::explain(Why why, const PageLayout::Element& element) {
    switch (why) {
    case Why::NotATarget:
        return "is " + PageLayout::kindWithArticle(element.kind) +
               ", and the player gives touches only to images and canvases";
    case Why::Invisible:
        return "is drawn at opacity 0 (a missing \"opacity\" reads as 0) and no fade of the page raises it, "
               "and "
               "a touch never hits a picture at opacity 0";
    case Why::ScaledToNothing:
        return "is scaled to nothing (a missing \"scale\" reads as 0, and so does a parent's) and no action "
               "of the page changes it";
    case Why::AllTransparent:
        return "takes touches only on its pixels that are not transparent (\"transparenttouch\"), and every "
               "pixel of its picture is transparent";
    case Why::Reaches:
    case Why::NotMade:
        break;
    }
    return {};
}

std::string TouchReach::fix(Why why, const PageLayout::Element& element) {
    // Read whatever the reason is, so the element needs its record even when the result is empty.
    const std::string tag = std::to_string(element.record->tag);
    switch (why) {
    case Why::NotATarget:
        return "make element " + tag +
               " an image, or put the touch actions on an image over it that targets it (targetId=\"" + tag +
               "\")";
    case Why::Invisible:
        return "give element " + tag + " opacity=\"1\", or fade it in before it is to be touched";
    case Why::ScaledToNothing:
        return "give element " + tag + " (and its parents) scale=\"1\"";
    case Why::AllTransparent:
        return "draw its picture, or leave out transparenttouch so that its whole box takes touches";
    case Why::Reaches:
    case Why::NotMade:
        break;
    }
    return {};
}
