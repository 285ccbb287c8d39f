/*
 * Fills a page record from the document's words and sorts child records into the page's elements
 * and its physics boundary. The setters treat an unknown word in two ways: type and view type keep
 * the value they had, while orientation and its lock fall back to their unspecified value.
 */
#include "player/document/PageProperties.h"

#include "player/document/DocumentText.h"

namespace {

constexpr VocabularyWord kPageTypes[] = {
    {"normal", PageTypeNormal},
    {"", PageTypeNormal},
    {"drawme", PageTypeDrawme},
};

constexpr VocabularyWord kPageViewTypes[] = {
    {"", ViewTypeUnspecified},
    {"fit", ViewTypeFit},
    {"stretch", ViewTypeStretch},
    {"fill", ViewTypeFill},
};

constexpr VocabularyWord kOrientations[] = {
    {"landscape", PageOrientationLandscape},
    {"portrait", PageOrientationPortrait},
};

constexpr VocabularyWord kOrientationLocks[] = {
    {"true", PageOrientationLocked},
    {"false", PageOrientationNotLocked},
};

} // namespace

void PageProperties::addChildObjectProperties(LumekoObjectProperties* child) {
    if (auto* node = dynamic_cast<NodeProperties*>(child)) {
        // The temporary unique_ptr owns the node before the vector grows, so a failed allocation
        // frees it. Elements keep the order in which they were added.
        objects.push_back(std::unique_ptr<NodeProperties>(node));
    } else if (auto* boundary = dynamic_cast<PhysicsWorldBoundaryProperties*>(child)) {
        // reset() deletes the boundary held before, so plain pointers to that one dangle
        // afterwards.
        physicsWorldBoundary.reset(boundary);
    } else {
        delete child;
    }
}

const char* PageProperties::typeWord(int value) {
    return vocabularyWord(kPageTypes, value);
}

const char* PageProperties::viewTypeWord(int value) {
    return vocabularyWord(kPageViewTypes, value);
}

const char* PageProperties::orientationWord(int value) {
    return vocabularyWord(kOrientations, value);
}

const char* PageProperties::orientationAutoLockWord(int value) {
    return vocabularyWord(kOrientationLocks, value);
}

void PageProperties::setType(const char* text) {
    // On a miss `type` is untouched: a new page given an unknown word stays PageTypeUnknown, but
    // one already set to "drawme" stays PageTypeDrawme.
    findVocabularyValue(kPageTypes, text, type);
}

void PageProperties::setViewType(const char* text) {
    findVocabularyValue(kPageViewTypes, text, viewType);
}

void PageProperties::setOrientation(const char* text) {
    orientation = vocabularyValue(kOrientations, text, PageOrientationUnspecified);
}

void PageProperties::setOrientationAutoLock(const char* text) {
    orientationAutoLock = vocabularyValue(kOrientationLocks, text, PageOrientationLockUnspecified);
}

// Leaves hasGravity as it is; setting a gravity does not raise that flag.
void PageProperties::setGravity(const char* x, const char* y) {
    gravity = engine::Point(documentNumber(x), documentNumber(y));
}
