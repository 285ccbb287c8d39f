/*
 * Works out one page's elements in four passes that the constructor runs over a single list. The
 * first takes kind, size and hit area from each record and its picture, the second maps the
 * elements to page space, the third spreads the effects of actions over their targets and
 * children, and the last ranks what can be touched. Later passes rely on fields set by earlier
 * ones, above all whether an element is built and which parent it has, so their order matters.
 * Elements refer to each other by index in document order.
 */
#include "tools/lumeko-book/PageLayout.h"

#include "player/book/BookStorage.h"
#include "player/book/LumekoApplication.h"
#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/document/TriggerNames.h"
#include "player/objects/NodeFactory.h"
#include "tools/lumeko-book/ActionEffects.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using engine::AffineTransform;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Values a record's target tag may hold. They are not the results of targetOf(): -1 means the
// owner here, but no target there.
constexpr int kTargetSelf = -1;
constexpr int kTargetPage = -2;
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// The subtype is tested before the type, so a record of whatever type with canvas subtype 1 or 2
// counts as a canvas.
PageLayout::Kind kindOf(const NodeProperties& record) {
    // A canvas element becomes a canvas only with its canvas or scratch subtype; without one the
    // node factory makes it a plain zone, as it does a sensor.
    if (record.canvasSubtype == 1 || record.canvasSubtype == 2) return PageLayout::Kind::Canvas;
    switch (record.type) {
    case NodeTypeImage:
        return PageLayout::Kind::Image;
    case NodeTypeAnimatedSprite:
        return PageLayout::Kind::Sheet;
    case NodeTypeText:
        return PageLayout::Kind::Text;
    case NodeTypeVideo:
        return PageLayout::Kind::Video;
    case NodeTypeSensor:
    case NodeTypeCanvas:
        return PageLayout::Kind::Sensor;
    default:
        return PageLayout::Kind::Unknown;
    }
}

AffineTransform translation(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

// The engine turns a node clockwise on the screen; with y downward that is the usual rotation.
AffineTransform rotation(float degrees) {
    const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    AffineTransform t;
    t.a = c;
    t.b = s;
    t.c = -s;
    t.d = c;
    return t;
}

AffineTransform scaling(float sx, float sy) {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
}

Rect boundsOf(const std::array<Point, 4>& corners) {
    // Starts from a corner rather than from zero, so that a box away from the origin is not
    // stretched to reach it. A 100 x 50 picture turned by 90 degrees gets a box 50 wide and 100
    // high.
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return Rect(left, top, right - left, bottom - top);
}

std::array<Point, 4> cornersOf(const Rect& r, const AffineTransform& t) {
    // Goes round the rectangle from the top left, so neighbouring entries stay joined by an edge
    // after the map, also when it rotates.
    return {t.apply(Point(r.getMinX(), r.getMinY())), t.apply(Point(r.getMaxX(), r.getMinY())),
            t.apply(Point(r.getMaxX(), r.getMaxY())), t.apply(Point(r.getMinX(), r.getMaxY()))};
}

// The size a canvas takes: its picture beneath, else the one above, else the element's own size.
Size canvasSize(const PageLayout& layout, const NodeProperties& record) {
    // A scratch canvas keeps its upper picture in filePath, the other kind its lower one. The
    // scale goes into the size for pictures only: 200 x 100 at scale 0.5 gives 100 x 50, while
    // originSize is returned as it is. The layout is still being built when this runs, so only
    // pictureOf() may be asked of it.
    const bool scratch = record.canvasSubtype == 2;
    const char* names[] = {scratch ? record.backgroundImage.get() : record.filePath.get(),
                           scratch ? record.filePath.get() : record.foregroundImage.get()};
    for (const char* name : names) {
        if (const BookFileProbe::PictureFacts* picture = layout.pictureOf(name))
            return Size(float(picture->width) * record.scaleX, float(picture->height) * record.scaleY);
    }
    return record.originSize;
}

bool isSpriteKind(PageLayout::Kind kind) {
    return kind == PageLayout::Kind::Image || kind == PageLayout::Kind::Sheet ||
           kind == PageLayout::Kind::Text;
}

std::vector<Size> sizesOf(const BookProperties& book, const PageProperties& page) {
    const Size launch(LumekoApplication::kDesignWidth, LumekoApplication::kDesignHeight);
    const Size design(float(book.resolutionWidth), float(book.resolutionHeight));
    // The book factory gives a page without an orientation the book's.
    auto oriented = [&book](const PageProperties& p) {
        return p.orientation != PageOrientationUnspecified || book.orientation != PageOrientationUnspecified;
    };
    // Past this line neither the page nor the book has an orientation, so the search below can
    // only be met by another page's own.
    if (oriented(page)) return {design};
    const bool anyOriented =
        std::any_of(book.pages.begin(), book.pages.end(),
                    [&](const std::unique_ptr<PageProperties>& p) { return oriented(*p); });
    if (!anyOriented || design == launch) return {launch};
    // The launch size must come first, because place() measures sensors from the first entry. In a
    // 1024 x 768 book with some oriented page, a page without orientation gets 768 x 1024 and then
    // 1024 x 768.
    return {launch, design};
}

} // namespace

PageLayout::PageLayout(const BookProperties& book, const PageProperties& page, const BookStorage& files,
                       BookFileProbe& probe)
    : m_book(book), m_files(files), m_probe(probe), m_pageSizes(sizesOf(book, page)) {
    m_elements.resize(page.objects.size());
    for (size_t i = 0; i < page.objects.size(); ++i)
        readElement(*page.objects[i], m_elements[i]);
    // Goes in document order because a child's map is built on its parent's, which must be
    // finished by then.
    for (size_t i = 0; i < m_elements.size(); ++i)
        place(m_elements[i], int(i));
    // Needs the parent indexes that place() found and the built flags, which decide what a target
    // tag finds.
    noteActionEffects();
    rankTouchTargets();
}

const char* PageLayout::kindWord(Kind kind) {
    switch (kind) {
    case Kind::Image:
        return "image";
    case Kind::Sheet:
        return "animated sprite";
    case Kind::Text:
        return "text";
    case Kind::Video:
        return "video";
    case Kind::Sensor:
        return "sensor";
    case Kind::Canvas:
        return "canvas";
    case Kind::Unknown:
        break;
    }
    return "element of unknown type";
}

std::string PageLayout::kindWithArticle(Kind kind) {
    const std::string word = kindWord(kind);
    return (std::string("aeiou").find(word[0]) != std::string::npos ? "an " : "a ") + word;
}

const BookFileProbe::PictureFacts* PageLayout::pictureOf(const char* name) const {
    if (!name || !*name) return nullptr;
    return m_probe.pictureFacts(m_files.fullPath(name));
}

int PageLayout::elementWithTag(int tag) const {
    int first = -1;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        // An element that is not built is only a fallback: with tag 5 on element 1, not built, and
        // on element 4, built, the result is 4.
        if (m_elements[i].record->tag != tag) continue;
        if (m_elements[i].built) return int(i);
        if (first < 0) first = int(i);
    }
    return first;
}

int PageLayout::targetOf(int owner, const ActionProperties& action) const {
    // The special values are tested before the lookup, so an element whose own tag is -1 or -2
    // cannot be targeted by that tag.
    if (action.targetTag == kTargetSelf) return owner;
    if (action.targetTag == kTargetPage) return kPageTarget;
    const int found = elementWithTag(action.targetTag);
    return found < 0 ? kNoTarget : found;
}

std::array<Point, 4> PageLayout::hitCorners(int index) const {
    // Meaningful only for a placed element, since toPage is not set for the others.
    const Element& e = element(index);
    return cornersOf(e.hitArea, e.toPage);
}

void PageLayout::readElement(const NodeProperties& record, Element& element) {
    element.record = &record;
    element.kind = kindOf(record);
    element.opacity = NodeFactory::opacityByte(record.opacity);
    element.zeroScale = record.scaleX == 0 || record.scaleY == 0;
    switch (element.kind) {
    case Kind::Image:
    case Kind::Sheet: {
        const BookFileProbe::PictureFacts* picture = pictureOf(record.filePath);
        // Without its picture the element stays unbuilt, and place() then leaves it alone.
        if (!picture) break;
        element.built = true;
        element.size = Size(float(picture->width), float(picture->height));
        element.hitArea = Rect(Point(0, 0), element.size);
        // The zero tests guard the divisions below. A 400 x 200 sheet with 4 columns and 2 rows
        // becomes 100 x 100; one whose grid does not fit keeps the size of the whole picture.
        if (element.kind == Kind::Sheet && record.columns != 0 && record.rows != 0 &&
            record.sheetGridFault(picture->width, picture->height).empty()) {
            // The first frame of the grid, as the node factory cuts it.
            element.size = Size(float(picture->width / record.columns), float(picture->height / record.rows));
            element.hitArea = Rect(Point(0, 0), element.size);
        } else if (element.kind == Kind::Image && record.touchOnTransparent) {
            // The picture's box includes its last column and row, hence the + 1 below: left 10 and
            // right 19 make a width of 10. A right edge before the left one means there is no
            // pixel to hit, and the flag keeps place() from widening that empty area to the whole
            // picture.
            element.hitsNothing = picture->right < picture->left;
            element.hitArea =
                Rect(float(picture->left), float(picture->top), float(picture->right - picture->left + 1),
                     float(picture->bottom - picture->top + 1));
        }
        // With touchOnTransparent set, touches are tested against the pixels, so a single
        // transparent pixel is enough to make this false.
        element.takesTouchesEverywhere = !(record.touchOnTransparent && picture->hasTransparentPixel);
        break;
    }
    case Kind::Text:
        // Built even without a frame, but then it has no size and place() leaves it unplaced.
        element.built = true;
        // Without a frame the label is as large as its text, which only drawing it tells.
        if (record.originSize.width > 0 && record.originSize.height > 0) element.size = record.originSize;
        break;
    case Kind::Canvas:
        element.size = canvasSize(*this, record);
        // The size already holds the scale of its picture, so a scale of 0 shows up here as a
        // canvas that is not built, and zeroScale can be cleared. A picture 200 wide at scale
        // 0.004 gives 0.8, which is too small.
        element.built = element.size.width >= 1 && element.size.height >= 1;
        element.opacity = 255;
        element.zeroScale = false;
        element.takesTouchesEverywhere = true;
        element.hitArea = Rect(Point(0, 0), element.size);
        break;
    case Kind::Video:
    case Kind::Sensor:
        element.built = true;
        // The record's scale is not used for these two kinds, here or in place(), so a scale of 0
        // must not mark them.
        element.size = record.originSize;
        element.zeroScale = false;
        break;
    case Kind::Unknown:
        break;
    }
}

void PageLayout::place(Element& element, int index) {
    const NodeProperties& record = *element.record;
    if (!element.built) return;
    // Videos and sensors are placed by a corner, with no parent, scale or rotation. A sensor 50
    // high at y 100 on a page 1024 high has its top at 1024 - 100 - 50 = 874.
    if (element.kind == Kind::Video) {
        // The host shows the clip in a frame whose top-left corner is the element's location.
        element.toPage = translation(record.location.x, record.location.y);
    } else if (element.kind == Kind::Sensor) {
        // A sensor's location is its bottom-left corner in engine coordinates (y upward).
        element.toPage =
            translation(record.location.x, m_pageSizes[0].height - record.location.y - element.size.height);
    } else {
        // A parent is one made before the child, found by its tag when the child is made.
        if (record.parentTag != -1) {
            // Unlike elementWithTag(), this takes only built elements that come earlier. A tag
            // found only later in the document leaves the parent at -1, and the element is placed
            // straight on the page.
            for (int i = 0; i < index; ++i) {
                const Element& candidate = m_elements[size_t(i)];
                if (candidate.record->tag == record.parentTag && candidate.built) {
                    element.parent = i;
                    break;
                }
            }
        }
        if (element.parent >= 0) {
            const Element& parent = m_elements[size_t(element.parent)];
            // The element stays unplaced under such a parent but keeps its index, so
            // noteActionEffects() still passes the parent's changes on to it.
            if (!parent.placed || !isSpriteKind(parent.kind)) return;
            element.zeroScale = element.zeroScale || parent.zeroScale;
        }
        if (element.size.width <= 0 || element.size.height <= 0) return;
        Point centre = record.location;
        float sx = record.scaleX, sy = record.scaleY;
        // A 200 x 100 canvas anchored at (0, 1) has its centre moved 100 to the left and 50 up.
        // The scale is set to 1 because applying it again would count it twice.
        if (element.kind == Kind::Canvas) {
            // The canvas's size holds its scale; its anchor shifts it from its location.
            centre.x += element.size.width * (record.anchor.x - 0.5f);
            centre.y -= element.size.height * (record.anchor.y - 0.5f);
            sx = sy = 1;
        }
        // Read from the last step to the first: the picture's middle goes to the origin, is scaled
        // and turned there, and then moves to the centre. Scaling and rotation therefore leave the
        // centre where it is.
        const AffineTransform local =
            translation(centre.x, centre.y)
                .concat(rotation(record.rotation))
                .concat(scaling(sx, sy))
                .concat(translation(-element.size.width / 2, -element.size.height / 2));
        // A child's location counts from the top-left corner of its parent's unscaled picture, and
        // the child takes on the parent's scale and rotation.
        element.toPage =
            element.parent >= 0 ? m_elements[size_t(element.parent)].toPage.concat(local) : local;
    }
    element.placed = true;
    element.bounds = boundsOf(cornersOf(Rect(Point(0, 0), element.size), element.toPage));
    // Fills in the kinds for which readElement() set no hit area: texts, videos and sensors.
    if (element.hitArea.size.width <= 0 && !element.hitsNothing)
        element.hitArea = Rect(Point(0, 0), element.size);
}

void PageLayout::noteActionEffects() {
    for (size_t owner = 0; owner < m_elements.size(); ++owner) {
        for (const auto& action : m_elements[owner].record->actions) {
            const unsigned effects = ActionEffects::effectsOf(action->type);
            // A drag moves the element that is dragged, whatever it targets.
            if (ActionEffects::isDrag(action->type)) m_elements[owner].changes |= effects;
            const int target = targetOf(int(owner), *action);
            // Skips both negative results, an action on the page and one whose target is not
            // found.
            if (target < 0) continue;
            Element& affected = m_elements[size_t(target)];
            affected.changes |= effects;
            // An image that starts at opacity 0 and fades itself in on a touch is not marked as
            // shown by a fade. Its effect bits are already in changes by this point, so only the
            // three flags below leave it out.
            const bool ownTouch = size_t(target) == owner &&
                                  (ActionEffects::isDrag(action->type) ||
                                   TriggerNames::sourceOf(action->trigger) == TriggerNames::Source::Touch);
            if (ownTouch) continue;
            affected.shownByFade = affected.shownByFade || ActionEffects::showsTarget(*action);
            affected.rescaled = affected.rescaled || action->type == ActionTypeScale;
            affected.repictured = affected.repictured || action->type == ActionTypeAnimation;
        }
    }
    // A child goes where its parent goes, and grows with it (parents come first in the document).
    for (Element& element : m_elements) {
        if (element.parent < 0) continue;
        const Element& parent = m_elements[size_t(element.parent)];
        // The parent's entry already holds what came from its own parent, so one pass reaches
        // grandchildren too. Only geometry bits are handed down; a fade or a new picture on the
        // parent does not mark the child.
        element.changes |= parent.changes & ActionEffects::kGeometry;
        element.rescaled = element.rescaled || parent.rescaled;
    }
}

void PageLayout::rankTouchTargets() {
    std::vector<int> targets;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        Element& e = m_elements[i];
        // An image counts with an action of whatever trigger, a canvas even with none. The test is
        // on built, not placed, so a ranked element may lack a place on the page.
        e.touchTarget =
            e.built && ((e.kind == Kind::Image && !e.record->actions.empty()) || e.kind == Kind::Canvas);
        if (e.touchTarget) targets.push_back(int(i));
    }
    // Higher layer first, then higher depth; among equals the one registered last (later in the
    // document) is offered first.
    std::stable_sort(targets.begin(), targets.end(), [this](int a, int b) {
        const NodeProperties& ra = *m_elements[size_t(a)].record;
        const NodeProperties& rb = *m_elements[size_t(b)].record;
        // With element 0 on layer 1 and elements 1 and 2 on layer 2 at equal depth, the order is
        // 2, 1, 0. Depth is compared only within a layer, so a great depth on layer 1 does not
        // lift element 0.
        if (ra.layer != rb.layer) return ra.layer > rb.layer;
        if (ra.z != rb.z) return ra.z > rb.z;
        return a > b;
    });
    // Elements that are not touch targets keep the rank -1.
    for (size_t rank = 0; rank < targets.size(); ++rank)
        m_elements[size_t(targets[rank])].touchRank = int(rank);
}
