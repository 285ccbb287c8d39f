#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/platform/GLViewBackend.h"

#include <memory>
#include <string>

namespace engine {

// How the design area is fitted into the frame.
enum ResolutionPolicy : int {
    kResolutionExactFit = 0, // stretch: each axis scaled on its own, whole area visible, distorted
    kResolutionNoBorder = 1, // fill: one scale (the larger ratio), the area cropped on two sides
    kResolutionShowAll = 2,  // fit: one scale (the smaller ratio), borders on two sides
    kResolutionUnKnown = 3,
};

// The drawing surface: its frame size in pixels, the design resolution the scene is laid out in,
// and the mapping between them (scale, viewport, visible part). All scene coordinates are design
// points; this is the only place where they meet pixels.
class GLView : public Ref {
  public:
    // A visible SDL window; null when no window or context can be had (logs why).
    static GLView* createWithWindow(const std::string& title, const Size& frameSize);
    // No display: SDL's offscreen driver. Null when no context can be had.
    static GLView* createOffscreen(const Size& frameSize);
    // A host's surface whose context is already current.
    static GLView* createWithHostSurface(const Size& frameSize);
    // Any backend (tests may bring their own).
    static GLView* createWithBackend(std::unique_ptr<GLViewBackend> backend, const Size& frameSize);

    ~GLView() override;

    bool isOpenGLReady() const { return m_backend && m_backend->isReady(); }
    bool isHeadless() const { return m_backend && m_backend->isHeadless(); }
    void swapBuffers();
    // The context goes as a phone's goes in the background (nothing is drawn meanwhile) and a new
    // one comes; false when the backend cannot. The caller rebuilds what lived on the GPU.
    bool loseContext();
    bool restoreContext();
    // Ends the context and surface; the view draws nothing afterwards.
    void end();
    GLViewBackend* getBackend() const { return m_backend.get(); }

    // Pixels. Changing it refits the design resolution with the same policy.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    // Points; policy as ResolutionPolicy (3 / unknown leaves the mapping unchanged).
    void setDesignResolutionSize(float width, float height, int policy);
    const Size& getDesignResolutionSize() const { return m_designResolutionSize; }
    int getResolutionPolicy() const { return m_resolutionPolicy; }

    // The part of the design area on screen, and its bottom-left corner in design points.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // The viewport of the whole design area, in frame pixels (may reach outside the frame).
    const Rect& getViewPortRect() const { return m_viewPortRect; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Design points -> pixels through the current mapping.
    void setViewPortInPoints(float x, float y, float w, float h);
    void setScissorInPoints(float x, float y, float w, float h);
    bool isScissorEnabled() const;
    // The current scissor box in design points.
    Rect getScissorRect() const;

    // A point in frame pixels (origin top-left, y down, as a device reports touches) in design
    // points (origin bottom-left, y up); and back.
    Point convertScreenToGL(const Point& screen) const;
    Point convertGLToScreen(const Point& gl) const;

  private:
    GLView(std::unique_ptr<GLViewBackend> backend, const Size& frameSize);
    void updateDesignResolution();

    std::unique_ptr<GLViewBackend> m_backend;
    Size m_frameSize;
    Size m_designResolutionSize;
    int m_resolutionPolicy = kResolutionUnKnown;
    Rect m_viewPortRect;
    float m_scaleX = 1;
    float m_scaleY = 1;
};

} // namespace engine
