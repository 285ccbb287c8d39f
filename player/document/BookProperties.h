#pragma once

#include "player/document/LumekoObjectProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PropertyTypes.h"

#include <memory>
#include <vector>

// The root record of a book document; owns its pages.
class BookProperties : public LumekoObjectProperties {
  public:
    BookProperties() = default;

    // A page record is appended to `pages`; any other kind is deleted.
    void addChildObjectProperties(LumekoObjectProperties* child) override;

    // "fit" and the empty text 2, "stretch" 0, "fill" 1; another word leaves it unchanged.
    void setViewType(const char* text);
    // "landscape" 4, "portrait" 1, anything else 0.
    void setOrientation(const char* text);
    // The document's word for a number of these vocabularies, or null when it has none.
    static const char* viewTypeWord(int value);
    static const char* orientationWord(int value);

    int resolutionWidth = 0;
    int resolutionHeight = 0;
    float version = 0;
    int viewType = ViewTypeUnspecified;
    int orientation = PageOrientationUnspecified;
    std::vector<std::unique_ptr<PageProperties>> pages;
};
