#pragma once

#include "engine/base/Types.h"
#include "player/puzzle/PPI.h"

#include <vector>

namespace engine {
class Sprite;
class SpriteFrame;
} // namespace engine

class ActionProperties;
class LumekoObject;
class LumekoPage;
class LumekoSensor;
class LumekoSprite;
class NodeProperties;

// Turns one element record into the page object that shows it: an image or animated sprite or a
// text, a drawing canvas, a position sensor, or the page's video (handed to the host). Finds pictures in the
// book's storage, sets up the engine node and the object's bookkeeping, and locks the page orientation for
// elements that need it. Keeps no state.
class NodeFactory {
  public:
    // Null when the element is left out (missing picture, unknown kind, memory run out); the reason
    // is logged. A frame and a piece description make a jigsaw piece or shadow of an element
    // without a file.
    static LumekoObject* nodeWithProperties(LumekoPage* page, NodeProperties* record,
                                            engine::SpriteFrame* frame, const PPI& ppi = PPI());

    // An image; null (with "!! Warning - not found sprite from file name : " and the name) when the
    // picture cannot be found or decoded. A record without a file is a puzzle piece made from
    // `frame` and `ppi`.
    static LumekoSprite* spriteWithProperties(LumekoPage* page, const NodeProperties& record,
                                              engine::SpriteFrame* frame, const PPI& ppi = PPI());
    // A sprite sheet showing its first frame, or a single picture when it has no columns or a
    // grid that makes no sense (logged).
    static LumekoSprite* animatedSpriteWithProperties(LumekoPage* page, const NodeProperties& record);
    // Whether the element's columns and rows cut a sheet of that many pixels into cells of at
    // least a pixel, no more of them than an animation may play; logs why not.
    static bool sensibleSheetGrid(const NodeProperties& record, int pixelsWide, int pixelsHigh);
    // A label in black, top-aligned, wrapped in the element's size.
    static LumekoSprite* textWithProperties(LumekoPage* page, const NodeProperties& record);
    // Prepares the host's video view and returns the video singleton (not a page object).
    static LumekoObject* videoWithProperties(LumekoPage* page, const NodeProperties& record);
    // The drawing canvas (a scratch canvas when the subtype is 2), as big as its picture beneath,
    // else as its first picture, else as the element; left out (logged) with no size at all or
    // when its layers cannot be made.
    static LumekoObject* canvasWithProperties(LumekoPage* page, const NodeProperties& record);
    // An opaque blue rectangle at the location as written, in the element's layer and depth.
    static LumekoSensor* sensorWithProperties(LumekoPage* page, const NodeProperties& record);

    // The picture `name` from the book's storage (folder, zip or expansion file), or null.
    static engine::Sprite* getSpriteWithFileName(const char* name);
    // Sets the node's opacity from the document's value (clamped; 0.001 counts as 0.01).
    static LumekoSprite* initChildSpriteByParent(LumekoSprite* sprite, int parentTag, float opacity);
    // The opacity byte for a document opacity.
    static unsigned char opacityByte(float opacity);
    // Locks the screen orientation for a float or swing action on a page whose lock is unspecified.
    static void checkAutoOrientationLock(LumekoSprite* sprite, const std::vector<ActionProperties*>& actions);
    // The video frame in screen pixels for an authored location and size.
    static engine::Rect getVideoFrameRectOnRetinaDisplay(LumekoPage* page, engine::Point location,
                                                         engine::Size size);
    // The same maths from a viewport and a window size.
    static engine::Rect videoFrameRect(const engine::Rect& viewport, engine::Size window,
                                       engine::Point location, engine::Size size);

  private:
    // Steps shared by every sprite kind: bookkeeping, node set-up, hit testing, place, opacity, lock.
    static void setUpSprite(LumekoSprite* sprite, engine::Sprite* node, LumekoPage* page,
                            const NodeProperties& record);
    // The dispatch on the element's kind behind nodeWithProperties.
    static LumekoObject* nodeOfKind(LumekoPage* page, NodeProperties* record, engine::SpriteFrame* frame,
                                    const PPI& ppi);
};
