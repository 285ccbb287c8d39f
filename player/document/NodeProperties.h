#pragma once

#include "engine/base/Types.h"
#include "player/document/ActionList.h"
#include "player/document/LumekoObjectProperties.h"
#include "player/document/PropertyText.h"

#include <string>

// One element of a page (picture, animation, text, video, canvas or sensor) as the book document
// gives it. A copy shares the source's texts and action list.
class NodeProperties : public LumekoObjectProperties {
  public:
    NodeProperties() = default;
    NodeProperties(const NodeProperties&) = default;
    NodeProperties& operator=(const NodeProperties&) = default;

    // Appends the child to `actions` (the reader hands over only action records; any other kind
    // is deleted).
    void addChildObjectProperties(LumekoObjectProperties* child) override;

    void setType(const char* text);
    void setTextAlignment(const char* text);
    void setSensorShape(const char* text);
    // The document's word for a number of these vocabularies, or null when it has none.
    static const char* typeWord(int value);
    static const char* textAlignmentWord(int value);
    static const char* sensorShapeWord(int value);
    // Colours: six or eight hexadecimal digits; an empty text means the setter's default
    // ("ffffffff", "00000000", "000000ff"); a text that is not a colour leaves the field unchanged.
    void setBackgroundColor(const char* text);
    void setForegroundColor(const char* text);
    void setBrushColor(const char* text);
    // What makes the element's sheet grid (columns x rows) no grid over a picture of that many
    // pixels: cells smaller than a pixel, or more cells than an animation may play. Empty for a
    // grid that makes sense; else "the sheet FILE of W x H pixels cut into C x R cells has ...".
    std::string sheetGridFault(int pixelsWide, int pixelsHigh) const;
    void setLocation(float x, float y) { location = engine::Point(x, y); }
    void setAnchor(float x, float y) { anchor = engine::Point(x, y); }

    ActionList actions;
    int type = -1;
    int canvasSubtype = 0;
    PropertyText filePath;
    int tag = 0;
    int parentTag = -1;
    float scaleX = 1;
    float scaleY = 1;
    bool flipX = false;
    bool flipY = false;
    float opacity = 0;
    float rotation = 0;
    bool touchOnTransparent = false;
    int layer = 0;
    float sensorLongRadius = 0;
    float sensorShortRadius = 0;
    engine::Size originSize{0, 0};
    engine::Point location{0, 0};
    int z = 0;
    engine::Point anchor{0, 0};
    engine::Color4F foregroundColor{0, 0, 0, 0};
    PropertyText foregroundImage;
    engine::Color4F backgroundColor;
    PropertyText backgroundImage;
    engine::Color4F brushColor{0, 0, 0, 1};
    PropertyText brushImage;
    float brushSizeMin = 0;
    float brushSizeMax = 0;
    int sensorShape = 0;
    int columns = 0;
    int rows = 0;
    float delay = 0;
    int repeat = 0;
    bool autoPlay = false;
    bool showControls = false;
    PropertyText text;
    float fontSize = 0;
    int textAlignment = 1;
};
