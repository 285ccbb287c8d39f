/*
 * Maps design points to frame pixels and back, and passes context work to the backend.
 * setDesignResolutionSize and setFrameSize leave behind two scales and a centred viewport
 * rectangle, which the viewport, scissor and point conversions all read. Until a policy is set,
 * the design area equals the frame and the scale is 1. After end the backend is gone and context
 * calls do nothing, while the mapping still answers.
 */
#include "engine/platform/GLView.h"

#include "engine/base/Log.h"
#include "engine/platform/GLViewHostSurface.h"
#include "engine/platform/SDLGLViewBackend.h"
#include "engine/render/GLCheck.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr const char* kTag = "GLView";
}

GLView::GLView(std::unique_ptr<GLViewBackend> backend, const Size& frameSize)
    : m_backend(std::move(backend)), m_frameSize(frameSize), m_designResolutionSize(frameSize),
      m_viewPortRect(0, 0, frameSize.width, frameSize.height) {}

GLView::~GLView() {
    end();
}

GLView* GLView::createWithBackend(std::unique_ptr<GLViewBackend> backend, const Size& frameSize) {
    if (!backend) return nullptr;
    auto* view = new GLView(std::move(backend), frameSize);
    view->autorelease();
    return view;
}

// The backend gets the size cut to whole pixels, while the view keeps the floats it was given for
// its mapping.
GLView* GLView::createWithWindow(const std::string& title, const Size& frameSize) {
    auto backend =
        SDLGLViewBackend::create(title.c_str(), int(frameSize.width), int(frameSize.height), false);
    if (!backend) return nullptr;
    return createWithBackend(std::move(backend), frameSize);
}

GLView* GLView::createOffscreen(const Size& frameSize) {
    auto backend = SDLGLViewBackend::create("lumeko", int(frameSize.width), int(frameSize.height), true);
    if (!backend) return nullptr;
    return createWithBackend(std::move(backend), frameSize);
}

GLView* GLView::createWithHostSurface(const Size& frameSize) {
    return createWithBackend(std::make_unique<GLViewHostSurface>(), frameSize);
}

bool GLView::loseContext() {
    return m_backend && m_backend->loseContext();
}

bool GLView::restoreContext() {
    return m_backend && m_backend->restoreContext();
}

void GLView::swapBuffers() {
    if (m_backend) m_backend->swapBuffers();
}

void GLView::end() {
    // The destructor comes here as well; after the first call the pointer is null, so a repeat
    // does nothing.
    if (m_backend) m_backend->shutdown();
    m_backend.reset();
}

void GLView::setFrameSize(float width, float height) {
    // A zero side would give a zero scale, and the conversions divide by the scale.
    if (width <= 0 || height <= 0) {
        logFormat(kTag, "frame size %g x %g refused", double(width), double(height));
        return;
    }
    // A refusal is only logged; the mapping below still takes the requested size.
    if (m_backend && !m_backend->resize(int(width), int(height))) {
        logFormat(kTag, "surface does not take the size %g x %g", double(width), double(height));
    }
    m_frameSize = Size(width, height);
    if (m_resolutionPolicy == kResolutionUnKnown) {
        m_designResolutionSize = m_frameSize;
        m_viewPortRect = Rect(0, 0, width, height);
        m_scaleX = m_scaleY = 1;
    } else {
        updateDesignResolution();
    }
}

void GLView::setDesignResolutionSize(float width, float height, int policy) {
    if (width <= 0 || height <= 0) {
        logFormat(kTag, "design resolution %g x %g refused", double(width), double(height));
        return;
    }
    // Unknown is refused too, so once a policy is set the view never returns to the plain
    // one-to-one mapping.
    if (policy < kResolutionExactFit || policy > kResolutionShowAll) {
        logFormat(kTag, "resolution policy %d is not one of stretch, fill or fit; mapping unchanged", policy);
        return;
    }
    m_designResolutionSize = Size(width, height);
    m_resolutionPolicy = policy;
    updateDesignResolution();
}

// Derives scales and viewport from the two sizes. For a 1920 x 1080 frame and a 960 x 640 design
// the ratios are 2 and 1.6875. Fill takes 2, so the viewport is 1920 x 1280 at (0, -100), cropped
// above and below; fit takes 1.6875, so it is 1620 x 1080 at (150, 0) with side borders.
void GLView::updateDesignResolution() {
    float scaleX = m_frameSize.width / m_designResolutionSize.width;
    float scaleY = m_frameSize.height / m_designResolutionSize.height;
    if (m_resolutionPolicy == kResolutionNoBorder) {
        scaleX = scaleY = std::max(scaleX, scaleY);
    } else if (m_resolutionPolicy == kResolutionShowAll) {
        scaleX = scaleY = std::min(scaleX, scaleY);
    }
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    const float viewPortW = m_designResolutionSize.width * scaleX;
    const float viewPortH = m_designResolutionSize.height * scaleY;
    m_viewPortRect =
        Rect((m_frameSize.width - viewPortW) / 2, (m_frameSize.height - viewPortH) / 2, viewPortW, viewPortH);
}

// Only fill crops the design area; in the example at updateDesignResolution 960 x 540 of its
// points stay visible.
Size GLView::getVisibleSize() const {
    if (m_resolutionPolicy == kResolutionNoBorder)
        return {m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY};
    return m_designResolutionSize;
}

// Half of what fill crops lies below the frame: (640 - 540) / 2 puts the origin at (0, 50) in that
// example.
Point GLView::getVisibleOrigin() const {
    if (m_resolutionPolicy == kResolutionNoBorder) {
        return {(m_designResolutionSize.width - m_frameSize.width / m_scaleX) / 2,
                (m_designResolutionSize.height - m_frameSize.height / m_scaleY) / 2};
    }
    return {};
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    GL_CHECK(glViewport(GLint(std::lround(x * m_scaleX + m_viewPortRect.origin.x)),
                        GLint(std::lround(y * m_scaleY + m_viewPortRect.origin.y)),
                        GLsizei(std::lround(w * m_scaleX)), GLsizei(std::lround(h * m_scaleY))));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    // glScissor rejects negative sizes, so an inverted box becomes an empty one.
    GL_CHECK(glScissor(GLint(std::lround(x * m_scaleX + m_viewPortRect.origin.x)),
                       GLint(std::lround(y * m_scaleY + m_viewPortRect.origin.y)),
                       GLsizei(std::max(0L, std::lround(w * m_scaleX))),
                       GLsizei(std::max(0L, std::lround(h * m_scaleY)))));
}

bool GLView::isScissorEnabled() const {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

// Reads the box back from GL and undoes setScissorInPoints, up to its rounding to whole pixels.
Rect GLView::getScissorRect() const {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return {(float(box[0]) - m_viewPortRect.origin.x) / m_scaleX,
            (float(box[1]) - m_viewPortRect.origin.y) / m_scaleY, float(box[2]) / m_scaleX,
            float(box[3]) / m_scaleY};
}

// Flips y in frame pixels before removing the viewport offset; with the fill numbers above, the
// top-left corner (0, 0) becomes (0, 590).
Point GLView::convertScreenToGL(const Point& screen) const {
    return {(screen.x - m_viewPortRect.origin.x) / m_scaleX,
            (m_frameSize.height - screen.y - m_viewPortRect.origin.y) / m_scaleY};
}

Point GLView::convertGLToScreen(const Point& gl) const {
    return {gl.x * m_scaleX + m_viewPortRect.origin.x,
            m_frameSize.height - (gl.y * m_scaleY + m_viewPortRect.origin.y)};
}

} // namespace engine
