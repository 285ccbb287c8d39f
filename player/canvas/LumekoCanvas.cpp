#include "player/canvas/LumekoCanvas.h"

#include "engine/input/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "jni/bridge/HostBridge.h"
#include "player/document/PropertyTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace engine;

namespace {
constexpr const char* kTag = "LumekoCanvas";
// How far past the host's file count a free picture name is looked for.
constexpr int kMostNamesTried = 100000;

void logLine(const std::string& message) {
    printDebugLogJNI(kTag, message.c_str());
}

// Creates the file only if no file of that name is there: 0 when made, else the errno (EEXIST when
// the name is taken).
int reserveFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wx");
    if (!file) return errno;
    std::fclose(file);
    return 0;
}

// Layers hold premultiplied colours, as everything drawn into them leaves.
Color4F premultiplied(const Color4F& c) {
    return Color4F(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}
} // namespace

LumekoCanvas::LumekoCanvas() {
    setType(NodeTypeCanvas);
}

LumekoCanvas::~LumekoCanvas() = default;

LumekoCanvas* LumekoCanvas::create(int width, int height) {
    auto* canvas = new LumekoCanvas();
    if (!canvas->initWithWidthAndHeight(width, height)) {
        canvas->release();
        return nullptr;
    }
    canvas->autorelease();
    return canvas;
}

bool LumekoCanvas::initWithWidthAndHeight(int width, int height) {
    return initWithWidthAndHeight(width, height, PixelFormat::RGBA8888, 0);
}

bool LumekoCanvas::initWithWidthAndHeight(int width, int height, PixelFormat format,
                                          GLenum depthStencilFormat) {
    LumekoRenderTexture* background = LumekoRenderTexture::create(width, height, format, depthStencilFormat);
    LumekoRenderTexture* foreground =
        background ? LumekoRenderTexture::create(width, height, format, depthStencilFormat) : nullptr;
    if (!background || !foreground) {
        logLine("no canvas of " + std::to_string(width) + " x " + std::to_string(height) +
                ": its layers cannot be made");
        return false;
    }
    m_canvasSize = Size(float(width), float(height));
    for (LumekoRenderTexture* layer : {background, foreground}) {
        layer->getTexture()->setAntiAliasTexParameters();
        centre(layer);
    }
    setBackgroundTexture(background);
    setBackgroundColor(Color4F(1, 1, 1, 1));
    setNode(background);
    setForegroundTexture(foreground);
    setForegroundColor(Color4F(0, 0, 0, 0));
    // The foreground covers the background's box exactly.
    foreground->setPosition(Point(m_canvasSize.width / 2, m_canvasSize.height / 2));
    background->addChild(foreground);
    setBrushDefaults();
    return true;
}

void LumekoCanvas::centre(LumekoRenderTexture* layer) {
    const Size size = layer->getContentSize();
    layer->setAnchorPoint(Point(0.5f, 0.5f));
    layer->getSprite()->setPosition(Point(size.width / 2, size.height / 2));
}

void LumekoCanvas::setNode(LumekoRenderTexture* layer) {
    m_nodeLayer = layer;
    LumekoObject::setNode(layer);
}

void LumekoCanvas::setForegroundTexture(LumekoRenderTexture* layer) {
    if (m_foregroundLayer.get() != layer) m_foregroundLayer = layer;
}

void LumekoCanvas::setBackgroundTexture(LumekoRenderTexture* layer) {
    if (m_backgroundLayer.get() != layer) m_backgroundLayer = layer;
}

void LumekoCanvas::setBrushDefaults() {
    setBrushSprite(nullptr);
    setBrushColor(Color4F(0, 0, 0, 1));
    setBrushSizeMin(CanvasStrokes::kDefaultSizeMin);
    setBrushSizeMax(CanvasStrokes::kDefaultSizeMax);
}

// --- layers --------------------------------------------------------------------------------------

void LumekoCanvas::repaint(LumekoRenderTexture* layer, const Color4F& color, Sprite* image) {
    if (!layer) return;
    const Color4F fill = premultiplied(color);
    layer->beginWithClear(fill.r, fill.g, fill.b, fill.a);
    if (image) layer->visitInto(image);
    layer->end();
}

void LumekoCanvas::setLayerImage(RefPtr<Sprite>& slot, Sprite* sprite, LumekoRenderTexture* layer) {
    if (slot.get() == sprite) return;
    slot = sprite;
    if (!sprite || !layer) return;
    const Size size = layer->getSprite()->getContentSize();
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    sprite->setPosition(Point(size.width / 2, size.height / 2));
}

void LumekoCanvas::setForegroundColor(Color4F color) {
    m_foregroundColor = color;
    erase();
}

void LumekoCanvas::setForegroundImage(Sprite* sprite) {
    setLayerImage(m_foregroundImage, sprite, m_foregroundLayer.get());
    erase();
}

void LumekoCanvas::setBackgroundColor(Color4F color) {
    m_backgroundColor = color;
    repaint(m_backgroundLayer.get(), getBackgroundColor(), getBackgroundImage());
}

void LumekoCanvas::setBackgroundImage(Sprite* sprite) {
    setLayerImage(m_backgroundImage, sprite, m_backgroundLayer.get());
    repaint(m_backgroundLayer.get(), getBackgroundColor(), getBackgroundImage());
}

void LumekoCanvas::erase() {
    repaint(m_foregroundLayer.get(), getForegroundColor(), getForegroundImage());
}

// --- coordinates ---------------------------------------------------------------------------------

Point LumekoCanvas::convertToEngineCoord(Point p) {
    if (isLeftTopCoord()) return convertToLeftTopCoord(p);
    LumekoObject* parent = findParent(-1);
    if (isReverseCoordY()) {
        const float height =
            parent ? pictureSize(parent->node()).height : Director::getInstance()->getWinSize().height;
        p.y = height - p.y;
    } else if (parent) {
        const Size size = pictureSize(parent->node());
        const Point anchor = parent->node()->getAnchorPoint();
        p.x += size.width * anchor.x;
        p.y += size.height * anchor.y;
    }
    const Point anchor = getAnchor();
    p.x = float(double(p.x) + double(m_canvasSize.width) * (double(anchor.x) - 0.5));
    p.y = float(double(p.y) + double(m_canvasSize.height) * (double(anchor.y) - 0.5));
    return p;
}

Point LumekoCanvas::convertToLeftTopCoord(Point p) {
    if (!m_nodeLayer || !m_foregroundLayer) return p;
    const Size s = m_foregroundLayer->getSprite()->getContentSize();
    const Point a = m_nodeLayer->getAnchorPoint();
    const float kx = m_nodeLayer->getScaleX(), ky = m_nodeLayer->getScaleY();
    LumekoObject* parent = findParent(-1);
    const float height =
        parent ? pictureSize(parent->node()).height : Director::getInstance()->getWinSize().height;
    p.x = p.x + s.width * a.x - (1 - kx) * s.width * a.x;
    p.y = height - p.y - s.height * a.y + (1 - ky) * s.height * a.y;
    return p;
}

void LumekoCanvas::setNodeAnchorPoint(Point anchor) {
    // The layers pivot as one picture of the canvas size, which stays where it is.
    LumekoObject::setNodeAnchorPoint(anchor, true);
}

// --- touches -------------------------------------------------------------------------------------

double LumekoCanvas::getTime() {
    // Monotonic: a clock set back while a finger moves must not make a speed negative.
    return Clock::shared().now();
}

Point LumekoCanvas::layerPoint(Touch* touch, bool previous) const {
    const Point world = previous ? touch->getPreviousLocation() : touch->getLocation();
    return m_foregroundLayer->getSprite()->convertToNodeSpace(world);
}

bool LumekoCanvas::isInLayer(Point p) const {
    const Size size = m_foregroundLayer->getSprite()->getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(p);
}

double LumekoCanvas::secondsSinceLastTouch(const TouchState& state, double now) const {
    // A finger that never drew here yet moves at no known speed: the slowest width.
    return state.hasTime ? now - state.lastTouchTime : 1.0;
}

bool LumekoCanvas::containsTouchLocation(Touch* touch) {
    if (!touch || !m_foregroundLayer || !m_nodeLayer) return false;
    Sprite* surface = m_foregroundLayer->getSprite();
    if (surface->getOpacity() == 0 || !m_nodeLayer->isVisible()) return false;
    const Rect r = surface->getTextureRect();
    const Point p = surface->convertToNodeSpace(touch->getLocation()) + r.origin;
    return r.containsPoint(p);
}

bool LumekoCanvas::activateActionsWithInfo(int trigger, Touch* touch) {
    if (!touch || !m_foregroundLayer) return false;
    switch (trigger) {
    case TriggerTouchBegan:
        touchBegan(touch);
        return true;
    case TriggerTouchMoved:
        touchMoved(touch);
        return true;
    case TriggerTouchEnded:
        touchEnded(touch);
        return true;
    default:
        return false;
    }
}

bool LumekoCanvas::activateActionsWithTriggerType(int trigger) {
    return activateActionsWithInfo(trigger, nullptr);
}

void LumekoCanvas::touchBegan(Touch* touch) {
    const int id = touch->getID();
    const Point p = layerPoint(touch, false);
    TouchState& state = m_touchStates[id];
    m_strokes.clearPoints(id);
    if (!isInLayer(p)) {
        state.isDrawing = false;
        return;
    }
    state.isDrawing = true;
    state.lastTouchTime = getTime();
    state.hasTime = true;
    m_touchesDown.insert(id);
    // No time and no way: the slowest width.
    const float width = m_strokes.extractSize(id, p, p, 1.0);
    m_strokes.startNewLineFrom(id, p, width);
    m_strokes.addPoint(id, p, width);
    m_strokes.addPoint(id, p, width);
}

void LumekoCanvas::touchMoved(Touch* touch) {
    const int id = touch->getID();
    const Point current = layerPoint(touch, false);
    const Point previous = layerPoint(touch, true);
    // Made on first use: a finger that went down elsewhere may move here.
    TouchState& state = m_touchStates[id];
    if (!isInLayer(current)) {
        // The line is drawn to the first position outside.
        touchEnded(touch);
        state.isDrawing = false;
        return;
    }
    const LinePoint* last = m_strokes.lastPoint(id);
    if (last && std::hypot(current.x - last->position.x, current.y - last->position.y) < kShortestMove)
        return;
    const double now = getTime();
    const float width = m_strokes.extractSize(id, previous, current, secondsSinceLastTouch(state, now));
    if (!state.isDrawing) {
        // The finger came in from outside: the stroke starts where it was.
        m_strokes.startNewLineFrom(id, previous, width);
        m_strokes.addPoint(id, previous, width);
    }
    m_strokes.addPoint(id, current, width);
    m_strokes.updateTexture(m_foregroundLayer.get());
    state.lastTouchTime = now;
    state.hasTime = true;
    state.isDrawing = true;
    m_touchesDown.insert(id);
}

void LumekoCanvas::touchEnded(Touch* touch) {
    const int id = touch->getID();
    m_touchesDown.erase(id);
    TouchState& state = m_touchStates[id];
    if (!state.isDrawing) return;
    const Point current = layerPoint(touch, false);
    const Point previous = layerPoint(touch, true);
    const float width = m_strokes.extractSize(id, previous, current, secondsSinceLastTouch(state, getTime()));
    m_strokes.endLineAt(id, current, width);
    m_strokes.updateTexture(m_foregroundLayer.get());
    m_strokes.clearPoints(id);
    // An ended touch draws no more: its id, used again by a finger that goes down elsewhere, must
    // not carry on from this stroke.
    state.isDrawing = false;
}

// --- pictures ------------------------------------------------------------------------------------

RefPtr<Image> LumekoCanvas::newImage() {
    if (!m_backgroundLayer || !m_foregroundLayer) return nullptr;
    const Size size = m_foregroundLayer->getTexture()->getContentSize();
    LumekoRenderTexture* target = LumekoRenderTexture::create(int(size.width), int(size.height));
    if (!target) return nullptr;
    // Each layer's sprite fills the box of the canvas size from its origin: drawn on its own it
    // covers the target exactly.
    target->begin();
    target->visitInto(m_backgroundLayer->getSprite());
    target->visitInto(m_foregroundLayer->getSprite());
    target->end();
    RefPtr<Image> image = target->newImage(true);
    if (!image || image->getDataLen() == 0) {
        logLine("the canvas picture could not be read back");
        return nullptr;
    }
    return image;
}

bool LumekoCanvas::saveToPath(const std::string& path) {
    RefPtr<Image> image = newImage();
    if (!image) return false;
    if (image->saveToFile(path, true)) return true;
    logLine("the canvas picture could not be written to " + path);
    return false;
}

std::string LumekoCanvas::saveToPhotoLibrary() {
    namespace fs = std::filesystem;
    const std::string folder = getExternalStoragePathJNI() + "/" + kPicturesFolder;
    int number = numberOfFilesInDirectoryJNI(folder.c_str());
    if (number < 0) {
        logLine("no picture saved: the host cannot count the files in " + folder);
        return "";
    }
    // A picture deleted from the folder makes the count name one that is still there, and another
    // player saving into the same folder at the same moment may take the same count: a name is ours
    // only once we have created its file, so nobody's picture is replaced.
    std::error_code ec;
    std::string name;
    for (int tried = 0;; ++tried, ++number) {
        if (tried == kMostNamesTried || number < 0) {
            logLine("no picture saved: no free picture name in " + folder);
            return "";
        }
        char text[32];
        std::snprintf(text, sizeof text, "%s_%d", "image", number);
        name = text;
        const int failed = reserveFile(folder + "/" + name + ".png");
        if (failed == 0) break;
        if (failed != EEXIST) {
            logLine("no picture saved: cannot create " + folder + "/" + name +
                    ".png: " + std::strerror(failed));
            return "";
        }
    }
    const std::string path = folder + "/" + name + ".png";
    // Hidden and never a picture name, so a write cut short leaves no image_N behind; it takes the
    // reserved name, so no other saver writes the same partial file.
    const std::string partial = folder + "/." + name + ".partial.png";
    if (!saveToPath(partial)) {
        fs::remove(partial, ec);
        fs::remove(path, ec);
        return "";
    }
    fs::rename(partial, path, ec);
    if (ec) {
        logLine("the canvas picture could not be put in place as " + path + ": " + ec.message());
        fs::remove(partial, ec);
        fs::remove(path, ec);
        return "";
    }
    saveToGalleryJNI(path.c_str(), name.c_str());
    return path;
}
