/*
 * Turns the page's current state and the recent trigger offers into outlines, fills and texts in
 * an OverlayPicture; painting that picture is done elsewhere. draw adds the parts from back to
 * front: flashes, physics, objects, drag areas and finally the panel, so their order decides what
 * covers what. Shapes go through a node's world transform first, so the area given for the panel
 * has to be in world coordinates too. Nothing is remembered between calls, and an object whose
 * node is not running leaves no mark on the page.
 */
#include "hosts/desktop/AuthorOverlay.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "hosts/desktop/OverlayColours.h"
#include "hosts/desktop/OverlayPicture.h"
#include "hosts/desktop/PhysicsOverlay.h"
#include "hosts/desktop/TriggerLog.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/document/TriggerNames.h"
#include "player/input/SpriteDragger.h"
#include "player/objects/LumekoSprite.h"

#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;
using Corner = OverlayPicture::Corner;

namespace {

// An area bound this far out is the document's "no bound".
constexpr float kUnbounded = 99999;
// Room between the panel and the edge of the screen, and between its lines.
constexpr float kPanelMargin = 8;
constexpr float kPanelGap = 2;
// A trigger's flash is this much wider than an outline.
constexpr float kFlashWidth = 6;
// The panel's ground hides more of the page than a label's: it lies over whatever is there.
constexpr float kPanelGround = 225;

// Scales the colour's own alpha instead of replacing it, so a faint colour stays fainter than a
// solid one: alpha 200 at strength 0.5 becomes 100. The clamp keeps the result between 0 and the
// old alpha, so the cast to a byte cannot wrap.
Color4B withAlpha(Color4B colour, float strength) {
    colour.a = static_cast<uint8_t>(std::lround(colour.a * std::clamp(strength, 0.0f, 1.0f)));
    return colour;
}

// The node's content rectangle where it is on screen, corners in turn from its bottom-left.
std::vector<Point> screenCorners(const Node& node) {
    // Each corner is transformed by itself, so a rotated or skewed node gives its true four-sided
    // shape and not an upright box around it.
    const AffineTransform toWorld = node.getNodeToWorldTransform();
    const Size s = node.getContentSize();
    return {toWorld.apply(Point(0, 0)), toWorld.apply(Point(s.width, 0)),
            toWorld.apply(Point(s.width, s.height)), toWorld.apply(Point(0, s.height))};
}

// Takes the smallest x and the largest y separately, since y grows upwards. For a turned node the
// result may be no corner at all: (5,0), (10,5), (5,10), (0,5) give (0,10). The list must not be
// empty, because front() is read first.
Point topLeftOf(const std::vector<Point>& points) {
    float left = points.front().x, top = points.front().y;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        top = std::max(top, p.y);
    }
    return Point(left, top);
}

// One invisible ancestor is enough to hide a node, so the whole parent chain is walked. Being off
// screen or covered by something else does not count as hidden.
bool isShown(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node.getDisplayedOpacity() > 0;
}

// The node of an object that is on the stage now, or null.
Node* stagedNode(const LumekoObject& object) {
    Node* node = object.node();
    return node && node->isRunning() ? node : nullptr;
}

// One open side is enough to have no area drawn. The comparison is strict, so a maximum of exactly
// 99999 counts as open.
bool isBounded(const ActionProperties& drag) {
    const float values[] = {drag.constraintMin.x, drag.constraintMin.y, drag.constraintMax.x,
                            drag.constraintMax.y};
    return std::all_of(std::begin(values), std::end(values),
                       [](float v) { return std::isfinite(v) && std::fabs(v) < kUnbounded; });
}

// Both magnet types share one colour and the label "magnet"; only the type word that drawDragAreas
// appends can tell them apart.
bool isMagnet(const ActionProperties& drag) {
    return drag.restrictedType == SpriteDragger::kMagnetic ||
           drag.restrictedType == SpriteDragger::kMagneticFreeze;
}

// Corners come in the same turn as in screenCorners, so element 0 is the bottom-left one, where
// drawDragAreas puts its label.
std::vector<Point> rectangle(const AffineTransform& toWorld, float left, float bottom, float right,
                             float top) {
    return {toWorld.apply(Point(left, bottom)), toWorld.apply(Point(right, bottom)),
            toWorld.apply(Point(right, top)), toWorld.apply(Point(left, top))};
}

} // namespace

// A null word means the trigger has no name: 77 would then read "trigger 77".
std::string AuthorOverlay::triggerName(int trigger) {
    const char* word = TriggerNames::wordOf(trigger);
    return word ? std::string(word) + " (" + std::to_string(trigger) + ")"
                : "trigger " + std::to_string(trigger);
}

std::string AuthorOverlay::objectLabel(const LumekoObject& object, bool shown) {
    std::string label = "#" + std::to_string(object.getTag()) + " s" + std::to_string(object.state());
    // The count is left out at zero, so an idle object's label stays short; with three running it
    // reads like "#12 s2 ▶3".
    if (const size_t running = object.runningActions().size()) label += " \u25b6" + std::to_string(running);
    const auto* sprite = dynamic_cast<const LumekoSprite*>(&object);
    if (sprite && sprite->hasSpecificAction(ActionTypeDrag)) label += " drag";
    if (!shown) label += " hidden";
    return label;
}

void AuthorOverlay::draw(LumekoPage* page, const TriggerLog& triggers, double now, const Status& status,
                         const Rect& area, OverlayPicture& out) {
    if (page) {
        // Later lines lie over earlier ones: the flashes and the bodies, which are wider, show
        // around the outlines of the objects they belong to.
        drawOffers(page, triggers, now, out);
        // Bodies are placed through the root layer's transform, so without a root layer no physics
        // is drawn.
        if (b2World* world = page->getWorld(); world && page->getRootLayer())
            PhysicsOverlay::draw(*world, page->getRootLayer()->getNodeToWorldTransform(), out);
        if (const auto* objects = page->objectList(LumekoPage::kAllObjects)) {
            // A copy: nothing here changes the page, but the lists are the page's own.
            const std::vector<RefPtr<LumekoObject>> all(*objects);
            for (const RefPtr<LumekoObject>& object : all)
                if (object) drawObject(*object, out);
        }
        for (const RefPtr<LumekoSprite>& sprite : page->getDragSprites())
            if (sprite) drawDragAreas(*sprite, out);
    }
    // Outside the page check, so the panel also appears when there is no page, and last, so it
    // lies over everything else.
    drawPanel(triggers, now, status, area, out);
}

void AuthorOverlay::drawObject(LumekoObject& object, OverlayPicture& out) {
    const Node* node = stagedNode(object);
    if (!node) return;
    const std::vector<Point> corners = screenCorners(*node);
    // A hidden object is still outlined, in a colour of its own, so it can be found on the page. A
    // sensor keeps the sensor colour whether visible or not.
    const bool shown = isShown(*node);
    const bool sensor = object.getType() == NodeTypeSensor;
    Color4B colour = sensor ? OverlayColours::kSensor : OverlayColours::kObject;
    if (sensor) {
        // The fill goes in before the outline so that the outline lies over it.
        const Point quad[4] = {corners[0], corners[1], corners[2], corners[3]};
        out.fill(quad, OverlayColours::kSensorFill);
    } else if (!shown) {
        colour = OverlayColours::kHidden;
    }
    out.outline(corners, colour);
    // Passing true for sensors keeps " hidden" off their labels.
    std::string label = objectLabel(object, shown || sensor);
    if (sensor) label += " sensor";
    // The text's bottom-left corner sits on the object's top left, so the label stands above the
    // outline.
    out.text(label, colour, topLeftOf(corners), Corner::BottomLeft);
}

void AuthorOverlay::drawDragAreas(LumekoSprite& sprite, OverlayPicture& out) {
    const Node* node = stagedNode(sprite);
    if (!node) return;
    // Areas are in the space the sprite moves in: its parent's.
    const AffineTransform toWorld =
        node->getParent() ? node->getParent()->getNodeToWorldTransform() : AffineTransform::identity();
    for (const ActionProperties* drag : sprite.getActions()) {
        if (!drag || drag->type != ActionTypeDrag || !isBounded(*drag)) continue;
        // A drag with local state -1 counts in every state, any other only while the sprite is in
        // that state: one for state 2 disappears when the sprite goes to state 3.
        if (drag->localState != -1 && drag->localState != sprite.state()) continue;
        const float left = drag->constraintMin.x, right = drag->constraintMax.x;
        // The document measures y downwards and the node upwards, so the smaller document y
        // becomes the top edge. With an area height of 768, y from 100 to 300 gives top 668 and
        // bottom 468.
        const float top = SpriteDragger::areaHeight() - drag->constraintMin.y;
        const float bottom = SpriteDragger::areaHeight() - drag->constraintMax.y;
        const Color4B colour = isMagnet(*drag) ? OverlayColours::kMagnet : OverlayColours::kDragArea;
        const std::vector<Point> box = rectangle(toWorld, left, bottom, right, top);
        out.outline(box, colour);
        const float mx = drag->breakBounceRangeX, my = drag->breakBounceRangeY;
        // A second, thinner outline shows the break range around the area: with left 100 and a
        // range of 20 it starts at 80. One positive range is enough to draw it.
        if (mx > 0 || my > 0)
            out.outline(rectangle(toWorld, left - mx, bottom - my, right + mx, top + my), colour, 1);
        const char* word = ActionProperties::restrictedTypeWord(drag->restrictedType);
        std::string label = std::string(isMagnet(*drag) ? "magnet" : "drag area") + " #" +
                            std::to_string(sprite.getTag()) + (word ? std::string(" ") + word : "");
        out.text(label, colour, box[0], Corner::BottomLeft);
    }
}

void AuthorOverlay::drawOffers(LumekoPage* page, const TriggerLog& triggers, double now,
                               OverlayPicture& out) {
    std::vector<int> flashed;
    for (const TriggerLog::Offer& offer : triggers.recent(now)) {
        // An object flashes for the newest offer that started something on it; the panel lists the
        // others.
        if (!offer.started || std::find(flashed.begin(), flashed.end(), offer.tag) != flashed.end()) continue;
        // The tag is noted before the object is looked up, so older offers for the same tag are
        // passed over even when nothing can be drawn for this one.
        flashed.push_back(offer.tag);
        LumekoObject* object = page->objectWithTag(offer.tag, -1);
        // An offer made to the page itself gets no flash, only its line in the panel.
        const Node* node = object && object != page ? stagedNode(*object) : nullptr;
        if (!node) continue;
        out.outline(screenCorners(*node),
                    withAlpha(OverlayColours::kStarted, TriggerLog::strength(offer, now)), kFlashWidth);
    }
}

void AuthorOverlay::drawPanel(const TriggerLog& triggers, double now, const Status& status, const Rect& area,
                              OverlayPicture& out) {
    const float right = area.origin.x + area.size.width - kPanelMargin;
    float top = area.origin.y + area.size.height - kPanelMargin;
    // Each call places one right-aligned line and lowers top for the next, so the order of calls
    // is the order on screen.
    auto nextLine = [&](std::vector<OverlayPicture::Span> spans, float strength = 1) {
        OverlayPicture::Text& line = out.text(std::move(spans), Point(right, top), Corner::TopRight);
        // The ground fades with its text: strength 0.5 gives 112.5, rounded to 113. Strength is
        // not clamped here and must lie between 0 and 1.
        line.groundAlpha = static_cast<uint8_t>(std::lround(kPanelGround * strength));
        top -= OverlayPicture::kTextHeight + kPanelGap;
    };
    std::string where = status.pageNumber < 0 ? "no page" : "page " + std::to_string(status.pageNumber);
    // Pages count from 0, so a book of 12 shows "pages 0-11".
    if (status.pageCount > 0) where += " (pages 0-" + std::to_string(status.pageCount - 1) + ")";
    nextLine({{"inspector  " + where + "  ", OverlayColours::kText},
              {status.paused ? "paused" : "playing",
               status.paused ? OverlayColours::kPaused : OverlayColours::kStarted},
              {"  frame " + std::to_string(status.frame), OverlayColours::kText}});
    // The legend: each word is written in the colour its shapes have on the page.
    nextLine({{"object ", OverlayColours::kObject},
              {"sensor ", OverlayColours::kSensor},
              {"drag area ", OverlayColours::kDragArea},
              {"magnet ", OverlayColours::kMagnet},
              {"body ", OverlayColours::kBody},
              {"joint", OverlayColours::kJoint}});
    // Unlike the flashes, the panel also lists offers that started nothing and several offers for
    // one object.
    for (const TriggerLog::Offer& offer : triggers.recent(now)) {
        const float strength = TriggerLog::strength(offer, now);
        const Color4B colour = offer.started ? OverlayColours::kStarted : OverlayColours::kNotStarted;
        std::string what = "#" + std::to_string(offer.tag) + "  " + triggerName(offer.trigger) + "  ";
        std::string answer = "nothing started";
        if (offer.started)
            answer =
                "started " + std::to_string(offer.matched) + (offer.matched == 1 ? " action" : " actions");
        if (offer.repeats > 1) answer += "  x" + std::to_string(offer.repeats);
        nextLine({{what, withAlpha(OverlayColours::kText, strength)}, {answer, withAlpha(colour, strength)}},
                 strength);
    }
}
