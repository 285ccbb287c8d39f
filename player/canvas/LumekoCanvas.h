#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"
#include "player/canvas/CanvasStrokes.h"
#include "player/canvas/LumekoRenderTexture.h"
#include "player/objects/LumekoSprite.h"

#include <map>
#include <set>
#include <string>

namespace engine {
class Sprite;
class Touch;
} // namespace engine

// The page element a child paints on with fingers. Two render-texture layers make it: the
// background layer, which is the element's engine node and holds a background colour and picture,
// and the foreground layer above it, which holds a foreground colour and picture and takes the
// strokes (a stroke in a transparent brush colour erases it, which is how a scratch picture comes
// off). The touch dispatcher offers it touch down, move and end; the canvas actions set its
// colours, pictures and brush, erase it and save it to the gallery. Both layers keep their pixels
// across the loss of the GL context. GL thread only.
//
// Layout: each layer's node is centred on its position (anchor 0.5, 0.5) with the canvas size as
// its content size, and its sprite fills that box, so the canvas pivots, moves and hit-tests like a
// picture of that size. The layer sprites show the GL frame buffer right side up.
class LumekoCanvas : public LumekoSprite {
  public:
    // The folder under the host's external storage that holds the saved pictures.
    static constexpr const char* kPicturesFolder = "LumekoBooksImages";
    // Moves shorter than this (layer points) are finger jitter and ignored.
    static constexpr float kShortestMove = 3.0f;

    LumekoCanvas();
    ~LumekoCanvas() override;

    // Autoreleased; null (logged) when a layer cannot be made.
    static LumekoCanvas* create(int width, int height);
    bool initWithWidthAndHeight(int width, int height);
    // False (logged) when either layer cannot be made.
    bool initWithWidthAndHeight(int width, int height, engine::PixelFormat format, GLenum depthStencilFormat);

    using LumekoSprite::setNode;
    // The background layer becomes the element's engine node.
    virtual void setNode(LumekoRenderTexture* layer);
    void setForegroundTexture(LumekoRenderTexture* layer);
    void setBackgroundTexture(LumekoRenderTexture* layer);
    LumekoRenderTexture* getForegroundTexture() const { return m_foregroundLayer.get(); }
    LumekoRenderTexture* getBackgroundTexture() const { return m_backgroundLayer.get(); }
    engine::Size getCanvasSize() const { return m_canvasSize; }

    // --- brush (the stroke engine's) --------------------------------------------------------------
    virtual engine::Sprite* getBrushSprite() const { return m_strokes.getBrushSprite(); }
    virtual void setBrushSprite(engine::Sprite* sprite) { m_strokes.setBrushSprite(sprite); }
    virtual engine::Color4F getBrushColor() const { return m_strokes.getBrushColor(); }
    // Alpha 0 erases.
    virtual void setBrushColor(engine::Color4F color) { m_strokes.setBrushColor(color); }
    virtual float getBrushSizeMin() const { return m_strokes.getBrushSizeMin(); }
    // 0 or below stands for 12.
    virtual void setBrushSizeMin(float size) { m_strokes.setBrushSizeMin(size); }
    virtual float getBrushSizeMax() const { return m_strokes.getBrushSizeMax(); }
    // 0 or below stands for 24.
    virtual void setBrushSizeMax(float size) { m_strokes.setBrushSizeMax(size); }
    virtual float getBrushFeathering() const { return m_strokes.getBrushFeathering(); }
    virtual void setBrushFeathering(float feathering) { m_strokes.setBrushFeathering(feathering); }
    // No brush image, black, sizes 1 to 24.
    void setBrushDefaults();
    void resetBrushDefaults() { setBrushDefaults(); }
    CanvasStrokes& strokes() { return m_strokes; }

    // --- layers -----------------------------------------------------------------------------------
    // Setting a colour or a picture repaints that layer: what was drawn on it is gone. Colours are
    // straight (not premultiplied).
    virtual engine::Color4F getForegroundColor() const { return m_foregroundColor; }
    virtual void setForegroundColor(engine::Color4F color);
    virtual engine::Sprite* getForegroundImage() const { return m_foregroundImage.get(); }
    // The picture is centred in the layer; null leaves the colour alone.
    virtual void setForegroundImage(engine::Sprite* sprite);
    virtual engine::Color4F getBackgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(engine::Color4F color);
    virtual engine::Sprite* getBackgroundImage() const { return m_backgroundImage.get(); }
    virtual void setBackgroundImage(engine::Sprite* sprite);
    // All strokes gone; the foreground colour and picture come back.
    void erase();

    // --- coordinates ------------------------------------------------------------------------------
    using LumekoObject::convertToEngineCoord;
    using LumekoObject::convertToLeftTopCoord;
    using LumekoObject::setNodeAnchorPoint;
    // The engine position for the authored centre, with the element's anchor.
    virtual engine::Point convertToEngineCoord(engine::Point authored);
    virtual void setNodeAnchorPoint(engine::Point anchor);
    virtual engine::Point convertToLeftTopCoord(engine::Point authored);

    // --- touches ----------------------------------------------------------------------------------
    // Inside the foreground layer, which must not be fully transparent (nor the canvas hidden).
    bool containsTouchLocation(engine::Touch* touch) override;
    // Touch down (0), finger moves (1) and touch ended (2) go to the touch handlers and count as
    // taken; nothing else is answered. A canvas never starts actions.
    bool activateActionsWithInfo(int trigger, engine::Touch* touch) override;
    bool activateActionsWithTriggerType(int trigger) override;
    void touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void touchCancelled(engine::Touch* touch) { touchEnded(touch); }
    // Some finger that began on the canvas, or came into it, is still down.
    bool hasTouchesDown() const { return !m_touchesDown.empty(); }

    // --- pictures ---------------------------------------------------------------------------------
    // Both layers composed into one picture, top row first; null (logged) when it cannot be made.
    engine::RefPtr<engine::Image> newImage();
    // The picture as a PNG or JPEG (by the extension) without alpha; false (logged) when it could
    // not be made or written.
    bool saveToPath(const std::string& path);
    // Saves into "LumekoBooksImages" under the host's external storage as image_N.png, N counting
    // up from the host's file count to the first free name, and hands it to the host's gallery.
    // The picture is written under a temporary name first and renamed, so a failed write leaves
    // nothing; the gallery hears only of a written picture. The path saved, or "" (logged).
    std::string saveToPhotoLibrary();

  private:
    // What the canvas keeps per touch id besides its stroke.
    struct TouchState {
        bool isDrawing = false;
        // Seconds of the touch's last accepted position, once it has one.
        double lastTouchTime = 0;
        bool hasTime = false;
    };

    static double getTime();
    void repaint(LumekoRenderTexture* layer, const engine::Color4F& color, engine::Sprite* image);
    void setLayerImage(engine::RefPtr<engine::Sprite>& slot, engine::Sprite* sprite,
                       LumekoRenderTexture* layer);
    // The touch's location (previous location) in the foreground layer's space.
    engine::Point layerPoint(engine::Touch* touch, bool previous) const;
    bool isInLayer(engine::Point p) const;
    double secondsSinceLastTouch(const TouchState& state, double now) const;
    // Lays a layer out as the box of the canvas size, centred on its position.
    static void centre(LumekoRenderTexture* layer);

    engine::RefPtr<LumekoRenderTexture> m_backgroundLayer;
    engine::RefPtr<LumekoRenderTexture> m_foregroundLayer;
    // Not owned: the same object as the background layer (the scene graph holds it).
    LumekoRenderTexture* m_nodeLayer = nullptr;
    engine::Size m_canvasSize;
    engine::Color4F m_backgroundColor{1, 1, 1, 1};
    engine::Color4F m_foregroundColor{0, 0, 0, 0};
    engine::RefPtr<engine::Sprite> m_backgroundImage;
    engine::RefPtr<engine::Sprite> m_foregroundImage;
    CanvasStrokes m_strokes;
    std::map<int, TouchState> m_touchStates;
    std::set<int> m_touchesDown;
};
