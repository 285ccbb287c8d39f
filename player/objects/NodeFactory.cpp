/*
 * Turns the record of one page element into the object a page shows: a sprite, a text, a canvas, a
 * sensor or the shared video. nodeWithProperties is the way in; it guards against running out of
 * memory and passes the record to nodeOfKind, which picks the builder by type. Images, animated
 * sprites and texts differ only in how their picture is made and then go through setUpSprite,
 * while canvas, sensor and video fill in their own fields. A builder that cannot make its picture
 * or layers answers null, and the element is then left out. The static helpers at the end turn
 * opacities and video frames into the ranges the engine and the host take.
 */
#include "player/objects/NodeFactory.h"

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/BookStorage.h"
#include "player/book/LumekoPage.h"
#include "player/canvas/LumekoCanvas.h"
#include "player/document/ActionProperties.h"
#include "player/document/NodeProperties.h"
#include "player/media/LumekoVideo.h"
#include "player/media/PageOrientationController.h"
#include "player/objects/LumekoSensor.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/PuzzlePieceFactory.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

using namespace engine;

namespace {
// The host's debug lines for a picture read out of an archive.
void logArchiveRead(const BookStorage& storage, const std::string& name) {
    // Other archive kinds skip this line but still log their archive and entry below. Folder
    // storage does not come here, since getSpriteWithFileName filters it out.
    if (storage.kind() == ResourceTypeZipFile) printDebugLogJNI("NODEFACTORY", "ZIP");
    BookStorage::ArchiveEntry where;
    if (!BookStorage::splitArchivePath(storage.fullPath(name), BookStorage::archiveExtension(storage.kind()),
                                       where))
        return;
    printDebugLogJNI("zip file path", where.archive.c_str());
    printDebugLogJNI("file name", where.entry.c_str());
}
} // namespace

// An empty fault text means the grid fits the sheet. The caller must ask this before it divides
// the sheet by the grid.
bool NodeFactory::sensibleSheetGrid(const NodeProperties& record, int pixelsWide, int pixelsHigh) {
    const std::string fault = record.sheetGridFault(pixelsWide, pixelsHigh);
    if (fault.empty()) return true;
    printDebugLogJNI("NodeFactory",
                     ("element " + std::to_string(record.tag) + ": " + fault + "; shown whole").c_str());
    return false;
}

// The result is null for a null record, an unknown kind or an element that could not be built, so
// callers must check it. Only std::bad_alloc is caught; other exceptions pass through to the
// caller.
LumekoObject* NodeFactory::nodeWithProperties(LumekoPage* page, NodeProperties* record, SpriteFrame* frame,
                                              const PPI& ppi) {
    if (!record) return nullptr;
    try {
        return nodeOfKind(page, record, frame, ppi);
    } catch (const std::bad_alloc&) {
        // What was made so far is autoreleased and goes with the frame; the page goes on without it.
        printDebugLogJNI("NodeFactory",
                         ("element " + std::to_string(record->tag) + " left out: out of memory").c_str());
        return nullptr;
    }
}

LumekoObject* NodeFactory::nodeOfKind(LumekoPage* page, NodeProperties* record, SpriteFrame* frame,
                                      const PPI& ppi) {
    // Subtypes 1 and 2 win over the stored type, so an image record with subtype 2 becomes a
    // scratch canvas. The change is written into the record itself, which is why it is not const
    // here, and later readers of the record see the canvas type too.
    if (record->canvasSubtype == 1 || record->canvasSubtype == 2) record->type = NodeTypeCanvas;
    switch (record->type) {
    case NodeTypeImage:
        return spriteWithProperties(page, *record, frame, ppi);
    case NodeTypeAnimatedSprite:
        return animatedSpriteWithProperties(page, *record);
    case NodeTypeText:
        return textWithProperties(page, *record);
    case NodeTypeVideo:
        return videoWithProperties(page, *record);
    case NodeTypeCanvas:
        if (record->canvasSubtype == 1 || record->canvasSubtype == 2)
            return canvasWithProperties(page, *record);
        // A canvas record with another subtype has nothing to paint on and becomes a sensor, which
        // keeps NodeTypeCanvas as its type.
        return sensorWithProperties(page, *record);
    case NodeTypeSensor:
        return sensorWithProperties(page, *record);
    default:
        printDebugLogJNI("NodeFactory", ("element " + std::to_string(record->tag) + " of unknown kind " +
                                         std::to_string(record->type) + " left out")
                                            .c_str());
        return nullptr;
    }
}

// Null for a missing or empty name and for a texture that cannot be found. Canvas records rely on
// this, as their pictures are optional.
Sprite* NodeFactory::getSpriteWithFileName(const char* name) {
    if (!name || !*name) return nullptr;
    const BookStorage storage = BookStorage::current();
    if (storage.kind() != ResourceTypeFolder) logArchiveRead(storage, name);
    Texture2D* texture = storage.textureForPath(name);
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

// Shared by images, animated sprites and texts. Run it once per sprite: setActions appends, so a
// second run would list the actions twice. The sprite keeps plain pointers to the record's
// actions, so the record must outlive it.
void NodeFactory::setUpSprite(LumekoSprite* sprite, Sprite* node, LumekoPage* page,
                              const NodeProperties& record) {
    sprite->setPage(page);
    sprite->setTag(record.tag);
    sprite->setType(record.type);
    sprite->setParentTag(record.parentTag);
    sprite->setLocation(record.location);
    sprite->setZdepth(record.z);
    sprite->setLayer(record.layer);
    sprite->setAnchor(record.anchor);
    sprite->setActions(record.actions);
    // From here on sprite->node() is the picture. The opacity step below reaches the picture
    // through it and would do nothing if it ran earlier.
    sprite->setNode(node);
    node->setFlipX(record.flipX);
    node->setFlipY(record.flipY);
    node->setScaleX(record.scaleX);
    node->setScaleY(record.scaleY);
    node->setRotation(record.rotation);
    // True switches the alpha test on: touches on pixels whose alpha is 0 then miss the sprite.
    // False lets the whole rectangle take them.
    sprite->setPixelHitTest(record.touchOnTransparent);
    node->setPosition(sprite->convertToEngineCoord(record.location, false, -1));
    initChildSpriteByParent(sprite, record.parentTag, record.opacity);
    // Comes last because it reads the page and the actions set above.
    checkAutoOrientationLock(sprite, sprite->getActions());
}

LumekoSprite* NodeFactory::spriteWithProperties(LumekoPage* page, const NodeProperties& record,
                                                SpriteFrame* frame, const PPI& ppi) {
    LumekoSprite* sprite = LumekoSprite::create();
    Sprite* node = nullptr;
    // A puzzle piece has no file path and brings a frame instead. A record with neither gets no
    // node and is left out with the warning below.
    const bool piece = !record.filePath.get() && frame;
    if (record.filePath.get()) {
        node = getSpriteWithFileName(record.filePath);
    } else if (piece) {
        // The piece's picture is made with the sprite already at hand, which is why the sprite is
        // created before its node is known. If no picture results, the autoreleased sprite simply
        // goes away.
        node = PuzzlePieceFactory::piecePicture(sprite, page, record, frame, ppi);
    }
    if (!node) {
        printDebugLogJNI("NodeFactory", (std::string("!! Warning - not found sprite from file name : ") +
                                         (record.filePath.get() ? record.filePath.get() : ""))
                                            .c_str());
        return nullptr;
    }
    // A piece has a null path here, which setFileName stores as an empty name.
    sprite->setFileName(record.filePath);
    node->setTag(record.tag);
    setUpSprite(sprite, node, page, record);
    // Runs after setUpSprite, so the piece already has its node, page, tag and position.
    if (piece) PuzzlePieceFactory::finishPiece(sprite);
    return sprite;
}

LumekoSprite* NodeFactory::animatedSpriteWithProperties(LumekoPage* page, const NodeProperties& record) {
    Sprite* node = getSpriteWithFileName(record.filePath);
    if (!node) return nullptr;
    int columns = record.columns, rows = record.rows;
    // A zero in either number means there is no grid, and the whole picture stays as the node. The
    // test also keeps zero out of the divisions below.
    if (columns != 0 && rows != 0 && node->getTexture()) {
        Texture2D* sheet = node->getTexture();
        if (sensibleSheetGrid(record, sheet->getPixelsWide(), sheet->getPixelsHigh())) {
            // Whole-number division, so a frame never has a fraction of a pixel: a sheet 1024 wide
            // with 4 columns gives frames 256 wide. The sprite made for the whole sheet served
            // only to fetch the texture and is replaced by one showing the first frame.
            const float frameWidth = float(sheet->getPixelsWide() / columns);
            const float frameHeight = float(sheet->getPixelsHigh() / rows);
            // The sheet's first frame, at its top-left corner.
            node = Sprite::createWithTexture(sheet, Rect(0, 0, frameWidth, frameHeight));
            if (!node) return nullptr;
        } else {
            // Shown whole and without a grid, so that the fault shows and no animation cuts it.
            columns = rows = 0;
        }
    }
    LumekoSprite* sprite = LumekoSprite::create();
    sprite->setFileName(record.filePath);
    // Stores the grid as it was accepted: 0 by 0 after a faulty one, which marks a single picture.
    sprite->setFrameGrid(columns, rows);
    setUpSprite(sprite, node, page, record);
    return sprite;
}

LumekoSprite* NodeFactory::textWithProperties(LumekoPage* page, const NodeProperties& record) {
    // 0 is left and 2 is right; other values, 1 among them, are centred.
    TextAlignment alignment = record.textAlignment == 0   ? TextAlignment::Left
                              : record.textAlignment == 2 ? TextAlignment::Right
                                                          : TextAlignment::Center;
    const char* text = record.text.get() ? record.text.get() : "";
    // A font file must come with the book; a family name is the system's to find.
    const std::string font =
        BookStorage::current().fontName(record.filePath.get() ? record.filePath.get() : "");
    LabelTTF* label = LabelTTF::create(text, font, record.fontSize, record.originSize, alignment,
                                       VerticalTextAlignment::Top);
    if (!label) {
        printDebugLogJNI("NodeFactory",
                         ("text element " + std::to_string(record.tag) + " could not be drawn").c_str());
        return nullptr;
    }
    label->setColor(Color3B(0, 0, 0));
    LumekoSprite* sprite = LumekoSprite::create();
    // The label serves as the sprite's picture, so position, scale, opacity and actions work as
    // they do for images.
    setUpSprite(sprite, label, page, record);
    return sprite;
}

LumekoObject* NodeFactory::videoWithProperties(LumekoPage* page, const NodeProperties& record) {
    Rect frame = getVideoFrameRectOnRetinaDisplay(page, record.location, record.originSize);
    // No object is created here: the shared video is set up in place, so a second video record
    // overwrites the frame, page and tag of the first.
    LumekoVideo* video = LumekoVideo::sharedManager();
    video->setVideoProperties(record.filePath, frame.origin, frame.size, record.rotation, record.autoPlay,
                              record.showControls);
    video->setType(record.type);
    video->setPage(page);
    video->setTag(record.tag);
    video->setRotation(record.rotation);
    if (page) page->setHasVideo(true);
    return video;
}

namespace {
// A canvas picture, scaled as the element is; null when the name is empty or finds nothing.
Sprite* canvasPicture(const PropertyText& name, const NodeProperties& record) {
    Sprite* picture = NodeFactory::getSpriteWithFileName(name);
    if (picture) {
        picture->setScaleX(record.scaleX);
        picture->setScaleY(record.scaleY);
    }
    return picture;
}

// The texture rectangle does not include the node's scale, so the record's scale is applied here:
// a 400 by 300 picture at scale 0.5 gives 200 by 150.
Size scaledPictureSize(const Sprite* picture, const NodeProperties& record) {
    const Size size = picture->getTextureRect().size;
    return Size(size.width * record.scaleX, size.height * record.scaleY);
}
} // namespace

LumekoObject* NodeFactory::canvasWithProperties(LumekoPage* page, const NodeProperties& record) {
    // A scratch canvas shows its own picture over the one beneath and scrapes it off.
    const bool scratch = record.canvasSubtype == 2;
    // The main picture, filePath, changes sides with the subtype: on a scratch canvas it lies on
    // top, otherwise beneath. first is the upper picture and second the lower one in both cases.
    Sprite* first = canvasPicture(scratch ? record.filePath : record.foregroundImage, record);
    Sprite* second = canvasPicture(scratch ? record.backgroundImage : record.filePath, record);
    Sprite* brush = canvasPicture(record.brushImage, record);
    // The picture beneath gives the size; without pictures the element's own size does.
    Size size = record.originSize;
    if (first) size = scaledPictureSize(first, record);
    // Comes after the upper picture so that the lower one decides when both exist.
    if (second) size = scaledPictureSize(second, record);
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const std::string element = "canvas element " + std::to_string(record.tag);
    // The sizes were cut to whole pixels, so 0.9 counts as 0 here. A negative scale gives a
    // negative size and is turned away as well.
    if (width < 1 || height < 1) {
        printDebugLogJNI("NodeFactory", (element + " left out: it has no picture and no size").c_str());
        return nullptr;
    }
    LumekoCanvas* canvas = LumekoCanvas::create(width, height);
    if (!canvas) {
        printDebugLogJNI("NodeFactory", (element + " left out: its layers cannot be made").c_str());
        return nullptr;
    }
    canvas->setForegroundImage(first);
    canvas->setBackgroundImage(second);
    canvas->setBrushSprite(brush);
    canvas->setPage(page);
    canvas->setTag(record.tag);
    canvas->setType(NodeTypeCanvas);
    canvas->setParentTag(record.parentTag);
    canvas->setLocation(record.location);
    canvas->setZdepth(record.z);
    canvas->setLayer(record.layer);
    canvas->setAnchor(record.anchor);
    LumekoRenderTexture* layer = canvas->getBackgroundTexture();
    layer->setTag(record.tag);
    layer->setRotation(record.rotation);
    canvas->setBackgroundColor(record.backgroundColor);
    canvas->setForegroundColor(record.foregroundColor);
    // A scratch canvas paints with fully transparent black instead of the record's brush colour.
    canvas->setBrushColor(scratch ? Color4F(0, 0, 0, 0) : record.brushColor);
    canvas->setBrushSizeMin(record.brushSizeMin);
    canvas->setBrushSizeMax(record.brushSizeMax);
    layer->setPosition(canvas->convertToEngineCoord(record.location));
    return canvas;
}

LumekoSensor* NodeFactory::sensorWithProperties(LumekoPage* page, const NodeProperties& record) {
    LumekoSensor* sensor = LumekoSensor::create();
    LayerColor* layer =
        LayerColor::create(Color4B(0, 0, 255, 255), record.originSize.width, record.originSize.height);
    sensor->setNode(layer);
    sensor->setParentTag(record.parentTag);
    sensor->setType(record.type);
    sensor->setTag(record.tag);
    sensor->setPage(page);
    // The record's layer and depth, so the page shows the sensor where the author put it.
    sensor->setLayer(record.layer);
    sensor->setZdepth(record.z);
    sensor->setLocation(record.location);
    sensor->setSize(record.originSize);
    sensor->setRadii(record.sensorLongRadius, record.sensorShortRadius);
    layer->setPosition(record.location);
    return sensor;
}

unsigned char NodeFactory::opacityByte(float opacity) {
    if (opacity >= 1.0f)
        opacity = 1.0f;
    else if (opacity == 0.001f)
        opacity = 0.01f;
    else if (opacity < 0.001f)
        opacity = 0.0f;
    return static_cast<unsigned char>(opacity * 255);
}

LumekoSprite* NodeFactory::initChildSpriteByParent(LumekoSprite* sprite, int, float opacity) {
    if (sprite && sprite->node()) sprite->node()->setOpacity(opacityByte(opacity));
    return sprite;
}

// A floating or swinging element locks the page's orientation, but only where the page leaves its
// own lock unspecified. One such action is enough, so the walk ends at the first. Without a page
// nothing is locked.
void NodeFactory::checkAutoOrientationLock(LumekoSprite* sprite,
                                           const std::vector<ActionProperties*>& actions) {
    if (!sprite || !sprite->getPage()) return;
    for (ActionProperties* action : actions) {
        if (action->type != ActionTypeFloat && action->type != ActionTypeSwing) continue;
        if (sprite->getPage()->getOrientationLock() != PageOrientationLockUnspecified) continue;
        PageOrientationController::sharedController()->setPageLocking(PageOrientationLocked);
        return;
    }
}

// Maps a place in window units to host pixels by its share of the window. With a viewport at (100,
// 0) of 800 by 600 and a window of 1024 by 768, location (512, 384) lands at (500, 300) and size
// 256 by 192 becomes 200 by 150. A negative viewport origin counts as 0, while the viewport's size
// is kept.
Rect NodeFactory::videoFrameRect(const Rect& viewport, Size window, Point location, Size size) {
    float ox = viewport.origin.x < 0 ? 0 : viewport.origin.x;
    float oy = viewport.origin.y < 0 ? 0 : viewport.origin.y;
    float vw = viewport.size.width, vh = viewport.size.height;
    // Whole pixels; a frame that lies absurdly far off the screen keeps its side of it but stays
    // well inside the range of the host's int frame.
    auto cut = [](float v) {
        constexpr float kFarthest = 1e9f;
        // The NaN test must come first, because clamp would hand a NaN straight back. Zero divided
        // by a window side of zero gives such a NaN and ends as 0.
        return std::isnan(v) ? 0.0f : std::trunc(std::clamp(v, -kFarthest, kFarthest));
    };
    return Rect(cut(ox + vw * (location.x / window.width)), cut(oy + vh * (location.y / window.height)),
                cut(vw * (size.width / window.width)), cut(vh * (size.height / window.height)));
}

Rect NodeFactory::getVideoFrameRectOnRetinaDisplay(LumekoPage*, Point location, Size size) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    // Without a view the window stands in for the viewport, so the frame keeps its window units
    // apart from the cut to whole numbers.
    Rect viewport = view ? view->getViewPortRect() : Rect(Point(), director->getWinSize());
    return videoFrameRect(viewport, director->getWinSize(), location, size);
}
