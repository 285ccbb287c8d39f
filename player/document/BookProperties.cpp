/*
 * Takes page records into a book and translates its view type and orientation between document
 * words and numbers, with one table serving both directions.
 */
#include "player/document/BookProperties.h"

#include "player/document/DocumentText.h"

namespace {

// Unlike a page, a book without a view type fits its pages: there is nothing above it to inherit.
constexpr VocabularyWord kBookViewTypes[] = {
    {"fit", ViewTypeFit},
    {"", ViewTypeFit},
    {"stretch", ViewTypeStretch},
    {"fill", ViewTypeFill},
};

constexpr VocabularyWord kOrientations[] = {
    {"landscape", PageOrientationLandscape},
    {"portrait", PageOrientationPortrait},
};

} // namespace

void BookProperties::addChildObjectProperties(LumekoObjectProperties* child) {
    if (auto* page = dynamic_cast<PageProperties*>(child)) {
        pages.push_back(std::unique_ptr<PageProperties>(page));
        return;
    }
    // Ownership came with the call, so a record that is not a page ends here; deleting null does
    // nothing.
    delete child;
}

const char* BookProperties::viewTypeWord(int value) {
    // The empty entry also stands for ViewTypeFit, but vocabularyWord skips it, so ViewTypeFit
    // gives "fit".
    return vocabularyWord(kBookViewTypes, value);
}

const char* BookProperties::orientationWord(int value) {
    return vocabularyWord(kOrientations, value);
}

void BookProperties::setViewType(const char* text) {
    findVocabularyValue(kBookViewTypes, text, viewType);
}

void BookProperties::setOrientation(const char* text) {
    orientation = vocabularyValue(kOrientations, text, PageOrientationUnspecified);
}
