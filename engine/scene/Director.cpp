/*
 * Drives the program one frame at a time and switches scenes between updating and drawing.
 * mainLoop() calls drawScene(), which ticks the clock, runs the scheduler, brings in a scene
 * queued by replaceScene(), visits the running scene and swaps buffers; the autorelease pool is
 * drained afterwards. Requests that would pull objects from under a running frame are only noted:
 * a new scene waits in m_nextScene, and end() sets m_endRequested. Without a ready view the
 * updating half still runs.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/render/GLCheck.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <GLES2/gl2.h>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "Director";

// Returned by reference, so that creating, testing and clearing the instance all act on the same
// pointer.
Director*& instanceSlot() {
    static Director* director = nullptr;
    return director;
}

} // namespace

Director* Director::getInstance() {
    Director*& slot = instanceSlot();
    if (!slot) slot = new Director();
    return slot;
}

bool Director::hasInstance() {
    return instanceSlot() != nullptr;
}

void Director::destroyInstance() {
    Director*& slot = instanceSlot();
    if (!slot) return;
    Director* director = slot;
    // The slot stays filled during the purge: exit and clean-up code may call getInstance(), which
    // would otherwise make a second director.
    director->purgeDirector();
    slot = nullptr;
    delete director;
}

Director::Director()
    : m_scheduler(RefPtr<Scheduler>::adopt(new Scheduler())),
      m_actionManager(RefPtr<ActionManager>::adopt(new ActionManager())),
      m_renderer(std::make_unique<Renderer>()) {
    m_scheduler->setActionManager(m_actionManager.get());
    // Nodes made from now on attach to the very pair that this director ticks.
    EngineContext::install(m_scheduler.get(), m_actionManager.get());
}

Director::~Director() {
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

void Director::setOpenGLView(GLView* view) {
    if (m_view.get() == view) return;
    m_view = view;
    m_ended = false;
    // Headless runs are scripted in virtual time: every frame is exactly 1/60 s long.
    if (view && view->isHeadless() && !Clock::shared().isVirtual())
        Clock::shared().setMode(Clock::Mode::Virtual);
    if (view && view->isOpenGLReady()) {
        setGLDefaultValues();
        GLStateCache::invalidate();
    }
}

void Director::setProjection(Projection projection) {
    m_projection = projection;
    applyProjection();
}

// Also run by drawScene() before each drawn frame, so a changed design resolution or a viewport
// left by off-screen drawing is corrected there.
void Director::applyProjection() {
    if (!m_view) return;
    const Size win = getWinSize();
    m_view->setViewPortInPoints(0, 0, win.width, win.height);
    if (m_projection == Projection::TwoD) {
        // One unit is one point, with the origin at the lower left; z from -1024 to 1024 is kept.
        m_renderer->setProjection(Mat4::ortho(0, win.width, 0, win.height, -1024, 1024));
        return;
    }
    // Eye above the window's centre at the distance that shows it whole with a 60 degree view.
    const float zEye = win.height / 1.1566f;
    const float aspect = win.width / win.height;
    // For a window 320 high, zEye is about 276.7 and farZ about 436.7, so the plane z = 0 lies
    // inside the clip range. Half the height over the eye distance is 160 / 276.7, about 0.578,
    // close to tan 30 degrees, so at z = 0 the window just fills the view.
    const float nearZ = 0.5f, farZ = zEye + win.height / 2;
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    Mat4 perspective;
    perspective.m[0] = f / aspect;
    perspective.m[5] = f;
    perspective.m[10] = (farZ + nearZ) / (nearZ - farZ);
    // The matrix is stored by columns. This entry puts -z into w for the perspective divide, and
    // m[15] must be 0 so that no constant is added to it.
    perspective.m[11] = -1;
    perspective.m[14] = 2 * farZ * nearZ / (nearZ - farZ);
    perspective.m[15] = 0;
    Mat4 view;
    // Brings the window's centre onto the view axis and moves the world away by the eye distance.
    // In perspective * view this is applied to a point first.
    view.m[12] = -win.width / 2;
    view.m[13] = -win.height / 2;
    view.m[14] = -zEye;
    m_renderer->setProjection(perspective * view);
}

void Director::setAnimationInterval(double interval) {
    if (interval <= 0) {
        logFormat(kTag, "animation interval %g refused", interval);
        return;
    }
    m_animationInterval = interval;
}

void Director::setContentScaleFactor(float scale) {
    // Labels divide their pixel sizes by this factor, so zero must not get in; the former value
    // stays.
    if (scale <= 0) {
        logFormat(kTag, "content scale factor %g refused", double(scale));
        return;
    }
    m_contentScaleFactor = scale;
}

Size Director::getWinSize() const {
    if (!m_view) return {};
    return m_view->getDesignResolutionSize();
}

Size Director::getWinSizeInPixels() const {
    const Size win = getWinSize();
    // With a 480 x 320 window and a factor of 2 this gives 960 x 640; without a view both are 0.
    return {win.width * m_contentScaleFactor, win.height * m_contentScaleFactor};
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : Size();
}

Point Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Point();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logLine(kTag, "runWithScene without a scene");
        return;
    }
    if (m_runningScene) {
        logLine(kTag, "runWithScene while a scene runs; replacing it");
    }
    // Only queued here, even for the first scene; drawScene() makes the switch.
    replaceScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logLine(kTag, "replaceScene without a scene");
        return;
    }
    m_sendCleanupToScene = true;
    // A second call before the switch replaces the queued scene, which then does not enter at all.
    m_nextScene = scene;
}

void Director::setNextScene() {
    const bool runningIsTransition = m_runningScene && m_runningScene->isTransitionScene();
    const bool newIsTransition = m_nextScene->isTransitionScene();
    // Keeps the outgoing scene alive to the end of this method, as m_runningScene may hold its
    // last reference.
    RefPtr<Scene> leaving = m_runningScene;
    // Going from scene A to a transition T, A is told nothing here and T enters. When T gives way
    // to B, T exits and is cleaned up if asked, and B is not entered again, because the running
    // scene was a transition.
    if (!newIsTransition && leaving) {
        leaving->onExitTransitionDidStart();
        leaving->onExit();
        if (m_sendCleanupToScene) leaving->cleanup();
    }
    m_runningScene = m_nextScene;
    m_nextScene = nullptr;
    if (!runningIsTransition && m_runningScene) {
        m_runningScene->onEnter();
        m_runningScene->onEnterTransitionDidFinish();
    }
}

void Director::pause() {
    // A second pause() must not go on, or it would save the slow 1/4 s as the interval to return
    // to.
    if (m_paused) return;
    m_intervalBeforePause = m_animationInterval;
    // Drawing goes on slowly while paused, as a still picture needs few frames.
    setAnimationInterval(1.0 / 4);
    m_paused = true;
}

void Director::resume() {
    if (!m_paused) return;
    setAnimationInterval(m_intervalBeforePause);
    m_paused = false;
    m_pausedSteps = 0;
    // The time spent paused is not handed to the next frame.
    m_nextDeltaTimeZero = true;
}

void Director::stepPausedFrame() {
    if (m_paused) ++m_pausedSteps;
}

void Director::startAnimation() {
    m_animating = true;
    // end() clears m_animating and sets m_ended, and mainLoop() tests both, so both are reset.
    m_ended = false;
}

void Director::purgeCachedData() {
    // Frames go first, so that a texture used by nothing but dropped frames can be found unused.
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
    LabelTTF::purgeFontCache();
}

void Director::setDepthTest(bool on) {
    // Remembered even without a context; setGLDefaultValues() applies it once there is one.
    m_depthTest = on;
    if (!m_view || !m_view->isOpenGLReady()) return;
    if (on) {
        GL_CHECK(glClearDepthf(1.0f));
        GL_CHECK(glEnable(GL_DEPTH_TEST));
        // With LEQUAL a fragment at the same depth still passes, so nodes on one plane cover each
        // other in drawing order.
        GL_CHECK(glDepthFunc(GL_LEQUAL));
    } else {
        GL_CHECK(glDisable(GL_DEPTH_TEST));
    }
}

void Director::setAlphaBlending(bool on) {
    if (on) {
        GLStateCache::blendFunc(BlendFunc::premultiplied());
    } else {
        // Source times one plus destination times zero: the new colour overwrites the old.
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    }
}

void Director::setGLDefaultValues() {
    setAlphaBlending(true);
    setDepthTest(m_depthTest);
    setProjection(m_projection);
    GL_CHECK(glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a));
}

void Director::recreateGLResources() {
    GLStateCache::invalidate();
    // Forgotten, not released: the names belong to the dead context, and deleting them could hit
    // objects of the new one.
    m_renderer->forgetGLObjects();
    ShaderCache::getInstance()->reloadDefaultShaders();
    TextureCache::getInstance()->reloadAllTextures();
    setGLDefaultValues();
    // The defaults have just applied the stored depth setting. This turns it off and stores that
    // too, so whoever needs depth testing must ask again.
    setDepthTest(false);
}

float Director::tickClock() {
    return Clock::shared().tick();
}

void Director::drawScene() {
    // While this is set, end() only leaves a request, so the scene and view stay in place until
    // the frame is over.
    m_inFrame = true;
    m_deltaTime = tickClock();
    // The clock has been ticked all the same, so the time dropped here does not turn up in a later
    // frame.
    if (m_nextDeltaTimeZero) {
        m_deltaTime = 0;
        m_nextDeltaTimeZero = false;
    }
    if (!m_paused) {
        m_sceneTime += m_deltaTime;
        m_scheduler->update(m_deltaTime);
    } else if (m_pausedSteps > 0) {
        // The step uses the interval saved by pause(), not the slowed one: by default the scene
        // moves on 1/60 s although the interval is now 1/4 s.
        --m_pausedSteps;
        m_sceneTime += static_cast<float>(m_intervalBeforePause);
        m_scheduler->update(static_cast<float>(m_intervalBeforePause));
    }

    const bool canDraw = m_view && m_view->isOpenGLReady();
    if (canDraw) {
        GL_CHECK(glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a));
        // Stencil with depth: they share each pixel's word, and clearing one alone makes a
        // software rasteriser keep the other's bits pixel by pixel. Nothing keeps stencil
        // across frames.
        GL_CHECK(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    }
    // Done after the scheduler's update, so no callback is running while its scene is taken down,
    // and before drawing, so the new scene has entered by its first visit.
    if (m_nextScene) setNextScene();
    if (canDraw) {
        applyProjection();
        m_renderer->beginFrame();
        if (m_runningScene) m_runningScene->visit(m_renderer.get(), AffineTransform::identity());
        m_lastDrawCalls = m_renderer->endFrame();
        if (m_afterDraw) m_afterDraw();
        m_view->swapBuffers();
    }
    ++m_totalFrames;
    m_inFrame = false;
}

void Director::mainLoop() {
    // Catches an end asked for during a drawScene() that was called directly and not from here.
    if (m_endRequested) {
        purgeDirector();
        return;
    }
    if (m_animating && !m_ended) drawScene();
    // Objects autoreleased during the frame go now, drawn or not, and before a requested purge.
    AutoreleasePool::current().clear();
    if (m_endRequested) purgeDirector();
}

void Director::end() {
    if (m_inFrame) {
        m_endRequested = true;
        return;
    }
    purgeDirector();
}

void Director::purgeDirector() {
    // Cleared first, so that the next mainLoop() does not purge again.
    m_endRequested = false;
    if (m_runningScene) {
        RefPtr<Scene> scene = m_runningScene;
        // A scene that has already exited is not told so twice, but it is still cleaned up.
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
    }
    m_runningScene = nullptr;
    m_nextScene = nullptr;
    m_animating = false;
    m_ended = true;
    // The caches are emptied before the view is let go, since deleting textures and shaders needs
    // its context.
    SpriteFrameCache::destroyInstance();
    TextureCache::getInstance()->removeAllTextures();
    LabelTTF::purgeFontCache();
    AutoreleasePool::current().clear();
    ShaderCache::destroyInstance();
    // GL objects can be deleted only in a ready context; otherwise their names are merely dropped.
    if (m_view && m_view->isOpenGLReady()) {
        m_renderer->releaseGLObjects();
    } else {
        m_renderer->forgetGLObjects();
    }
    m_view = nullptr;
    GLStateCache::invalidate();
}

} // namespace engine
