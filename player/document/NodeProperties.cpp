/*
 * Turns an element's document words and colours into NodeProperties fields and takes in its child
 * actions. One word table serves both directions: a setter looks up the number for a word, the
 * matching static function the word for a number. For type, alignment and sensor shape an unknown
 * word stores a fallback, so it replaces an earlier value. sheetGridFault tests the stored grid
 * against the picture's pixel size, which the caller supplies.
 */
#include "player/document/NodeProperties.h"

#include "player/document/ActionProperties.h"
#include "player/document/DocumentText.h"
#include "player/document/PropertyTypes.h"

namespace {

constexpr VocabularyWord kNodeTypes[] = {
    {"image", NodeTypeImage}, {"animated", NodeTypeAnimatedSprite}, {"text", NodeTypeText},
    {"video", NodeTypeVideo}, {"canvas", NodeTypeCanvas},           {"sensor", NodeTypeSensor},
};

constexpr VocabularyWord kTextAlignments[] = {
    {"left", 0},
    {"right", 2},
};
// Not in the table above: setTextAlignment stores it for any word other than "left" and "right",
// and textAlignmentWord(1) has no word to give.
constexpr int kCentreAlignment = 1;

constexpr VocabularyWord kSensorShapes[] = {
    {"ellipse", 1},
    {"rectangle", 2},
};

} // namespace

void NodeProperties::addChildObjectProperties(LumekoObjectProperties* child) {
    if (auto* action = dynamic_cast<ActionProperties*>(child)) {
        actions.push_back(action);
        return;
    }
    delete child;
}

const char* NodeProperties::typeWord(int value) {
    return vocabularyWord(kNodeTypes, value);
}

const char* NodeProperties::textAlignmentWord(int value) {
    return vocabularyWord(kTextAlignments, value);
}

const char* NodeProperties::sensorShapeWord(int value) {
    return vocabularyWord(kSensorShapes, value);
}

void NodeProperties::setType(const char* text) {
    type = vocabularyValue(kNodeTypes, text, NodeTypeUnrecognised);
}

void NodeProperties::setTextAlignment(const char* text) {
    textAlignment = vocabularyValue(kTextAlignments, text, kCentreAlignment);
}

void NodeProperties::setSensorShape(const char* text) {
    sensorShape = vocabularyValue(kSensorShapes, text, 0);
}

void NodeProperties::setBackgroundColor(const char* text) {
    parseDocumentColor(text, engine::Color4F(1, 1, 1, 1), backgroundColor); // "ffffffff"
}

void NodeProperties::setForegroundColor(const char* text) {
    parseDocumentColor(text, engine::Color4F(0, 0, 0, 0), foregroundColor); // "00000000"
}

void NodeProperties::setBrushColor(const char* text) {
    parseDocumentColor(text, engine::Color4F(0, 0, 0, 1), brushColor); // "000000ff"
}

std::string NodeProperties::sheetGridFault(int pixelsWide, int pixelsHigh) const {
    // Widened before multiplying: 100000 x 100000 cells would overflow a 32-bit int.
    const long long c = columns, r = rows;
    std::string fault;
    // Must come before the product test, where -2 x -3 would pass as 6 cells. A count of zero is
    // no fault here, so an empty result does not make columns or rows fit to divide by.
    if (c < 0 || r < 0) {
        fault = "a negative number of cells";
    } else if (c > pixelsWide || r > pixelsHigh) {
        fault = "cells smaller than a pixel";
    } else if (c * r > kMaxAnimationFrames) {
        fault = "more cells than an animation may play (" + std::to_string(kMaxAnimationFrames) + ")";
    } else {
        return {};
    }
    return "the sheet " + std::string(filePath.get() ? filePath.get() : "") + " of " +
           std::to_string(pixelsWide) + " x " + std::to_string(pixelsHigh) + " pixels cut into " +
           std::to_string(c) + " x " + std::to_string(r) + " cells has " + fault;
}
