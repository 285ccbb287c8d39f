#pragma once

#include "engine/base/Types.h"
#include "tools/lumeko-book/BookFileProbe.h"

#include <array>
#include <string>
#include <vector>

class ActionProperties;
class BookProperties;
class BookStorage;
class NodeProperties;
class PageProperties;

// One page as the player would build it, worked out from its records and its pictures without
// playing it: what each element becomes, whether it is made at all, where its picture lies on the
// page, which elements the touch dispatcher offers touches to and in which order, and what the
// page's actions may change on each element.
//
// Page space is the book's design size in points with y downward from the top-left corner, as the
// document writes positions; an element's picture space is its unscaled picture with y downward
// from the picture's top-left corner.
class PageLayout {
  public:
    enum class Kind { Image, Sheet, Text, Video, Sensor, Canvas, Unknown };

    struct Element {
        const NodeProperties* record = nullptr;
        Kind kind = Kind::Unknown;
        // The player makes it (an image or sheet whose picture decodes, a canvas with a size, ...).
        bool built = false;
        // The element that holds it as a child, or -1 (no parent, or one the player does not find).
        int parent = -1;
        // Its picture's size and place are known (a text without a frame size has none).
        bool placed = false;
        // Unscaled picture size, and the map from picture space to page space.
        engine::Size size;
        engine::AffineTransform toPage;
        // The axis-aligned box of its picture on the page.
        engine::Rect bounds;
        // In picture space, the part of the picture a touch can hit: the whole picture, or the box
        // of its pixels that are not fully transparent when it is tested pixel by pixel.
        engine::Rect hitArea;
        // Tested pixel by pixel with every pixel fully transparent: no touch ever hits it.
        bool hitsNothing = false;
        // A touch anywhere over its picture hits it.
        bool takesTouchesEverywhere = false;
        // The opacity its node starts with. Whether an action of the page may fade it in, give it
        // (or a parent) another scale, or show another picture on it; its own touch actions do not
        // count, since they need the touch these would let through.
        unsigned char opacity = 255;
        bool shownByFade = false;
        bool rescaled = false;
        bool repictured = false;
        // Its own scale or a parent's is 0 (a missing "scale" reads as 0).
        bool zeroScale = false;
        // ActionEffects bits that some action of the page may change on it or on a parent of it.
        unsigned changes = 0;
        // The touch dispatcher offers it touches (images with actions, canvases), and where it
        // stands in the dispatcher's order (0 is offered first).
        bool touchTarget = false;
        int touchRank = -1;
    };

    PageLayout(const BookProperties& book, const PageProperties& page, const BookStorage& files,
               BookFileProbe& probe);

    const std::vector<Element>& elements() const { return m_elements; }
    const Element& element(int index) const { return m_elements[size_t(index)]; }
    // What an action of the element `owner` acts on: an element's index, kPageTarget or kNoTarget.
    static constexpr int kNoTarget = -1;
    static constexpr int kPageTarget = -2;
    int targetOf(int owner, const ActionProperties& action) const;
    // The element a lookup of `tag` finds on the page (the first made one in document order, else
    // the first of that tag), or -1.
    int elementWithTag(int tag) const;
    // The sizes the page may be shown at, in points. A page the book gives an orientation (its own
    // or the book's) is laid out at the book's design size; one without keeps what the page before
    // it had, which at launch is the player's own 768 x 1024, so it may have either.
    const std::vector<engine::Size>& pageSizes() const { return m_pageSizes; }
    // The corners of the element's hit area on the page.
    std::array<engine::Point, 4> hitCorners(int index) const;
    // The element's word in a finding: "image", "animated sprite", ...
    static const char* kindWord(Kind kind);
    // "an image", "a text", ...
    static std::string kindWithArticle(Kind kind);
    // The picture the record names as the player resolves it (the book path before it).
    const BookFileProbe::PictureFacts* pictureOf(const char* name) const;

  private:
    void readElement(const NodeProperties& record, Element& element);
    void place(Element& element, int index);
    void noteActionEffects();
    void rankTouchTargets();

    const BookProperties& m_book;
    const BookStorage& m_files;
    BookFileProbe& m_probe;
    std::vector<engine::Size> m_pageSizes;
    std::vector<Element> m_elements;
};
