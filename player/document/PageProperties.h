#pragma once

#include "engine/base/Types.h"
#include "player/document/LumekoObjectProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"
#include "player/document/PropertyText.h"

#include <memory>
#include <vector>

// One page of the book as the document gives it; owns its elements and its physics boundary.
class PageProperties : public LumekoObjectProperties {
  public:
    PageProperties() = default;

    // An element record is appended to `objects`; a boundary record becomes `physicsWorldBoundary`
    // (replacing an earlier one); any other kind is deleted and the page stays unchanged.
    void addChildObjectProperties(LumekoObjectProperties* child) override;

    // "normal" and the empty text 0, "drawme" 1; another word leaves the type unchanged.
    void setType(const char* text);
    // The empty text 3 (the book's), "fit" 2, "stretch" 0, "fill" 1; another word leaves it unchanged.
    void setViewType(const char* text);
    // "landscape" 4, "portrait" 1, anything else 0.
    void setOrientation(const char* text);
    // "true" 1, "false" 0, anything else 2.
    void setOrientationAutoLock(const char* text);
    // The document's word for a number of these vocabularies, or null when it has none.
    static const char* typeWord(int value);
    static const char* viewTypeWord(int value);
    static const char* orientationWord(int value);
    static const char* orientationAutoLockWord(int value);
    // Each text read as a decimal number (0 when it holds none).
    void setGravity(const char* x, const char* y);

    // A type word the reader does not know leaves this value, which the page factory does not build.
    int type = PageTypeUnknown;
    int pageNumber = 0;
    int layerCount = 0;
    int viewType = ViewTypeUnspecified;
    std::vector<std::unique_ptr<NodeProperties>> objects;
    PropertyText backgroundMusicPath;
    bool loopBackgroundMusic = false;
    bool stopBackgroundMusicOnExit = false;
    int orientation = PageOrientationUnspecified;
    int orientationAutoLock = PageOrientationLockUnspecified;
    bool hasGravity = false;
    engine::Point gravity{0, 0};
    std::unique_ptr<PhysicsWorldBoundaryProperties> physicsWorldBoundary;
};
