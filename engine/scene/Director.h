#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <memory>

namespace engine {

class ActionManager;
class Scene;
class Scheduler;

// Runs the frame loop: it owns the GL view, the scheduler and action manager every node ticks
// with, and the renderer. One frame is: clock tick -> scheduled callbacks, then actions -> draw
// the running scene -> present -> drain the autorelease pool.
class Director {
  public:
    enum class Projection { TwoD, ThreeD };

    // Created on first use.
    static Director* getInstance();
    static bool hasInstance();
    // Ends the director now and deletes the instance (tests use it for a clean slate; the next
    // getInstance() makes a fresh one).
    static void destroyInstance();

    // Retains the view, sets the GL defaults and the projection.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view.get(); }

    void setProjection(Projection projection);
    Projection getProjection() const { return m_projection; }
    // Sets viewport and projection matrix for the current design resolution (off-screen targets
    // call it to get back to the screen).
    void applyProjection();

    // Seconds per frame.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }

    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return m_contentScaleFactor; }

    // The design resolution in points (the frame size before a design resolution is set).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // The first scene. Like replaceScene, the switch happens at the start of the next drawn frame.
    void runWithScene(Scene* scene);
    // The running scene leaves (exit notifications, clean-up) and `scene` enters. A transition
    // scene (Scene::isTransitionScene) enters as an ordinary scene but the outgoing scene gets no
    // exit notifications: the transition sends them itself, and when it finishes it replaces
    // itself with its incoming scene, which then gets no second enter.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene.get(); }
    Scene* getNextScene() const { return m_nextScene.get(); }
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }

    // A paused director keeps drawing but neither callbacks nor actions run.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // While paused: the next drawn frame runs callbacks and actions once, by the frame interval of
    // before the pause (a single step through a paused scene). Steps asked for together run one a
    // frame; resuming drops the ones not run yet. Nothing while not paused.
    void stepPausedFrame();
    // Without animation mainLoop() draws nothing.
    void stopAnimation() { m_animating = false; }
    void startAnimation();
    bool isAnimating() const { return m_animating; }

    // Drops cached sprite frames and unused textures.
    void purgeCachedData();
    void setDepthTest(bool on);
    void setAlphaBlending(bool on);
    void setGLDefaultValues();
    void setClearColor(const Color4F& color) { m_clearColor = color; }

    // One frame when animating; ends the director when end() was asked for during a frame.
    void mainLoop();
    // Tick, update and draw one frame.
    void drawScene();
    // Leaves the running scene, stops, purges caches and releases the view. Asked from inside a
    // frame (an action or callback), it happens at the end of that frame.
    void end();
    bool isEnded() const { return m_ended; }
    // An end asked from inside the frame that is still running.
    bool isEnding() const { return m_endRequested; }

    // After the GL context was re-created: forget cached GL state, rebuild shaders and textures,
    // restore defaults, depth test off.
    void recreateGLResources();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    Renderer* getRenderer() const { return m_renderer.get(); }

    unsigned getTotalFrames() const { return m_totalFrames; }
    float getDeltaTime() const { return m_deltaTime; }
    // Seconds the scene's callbacks and actions were moved on by, in all: it stands still while
    // paused and moves by a frame with each step.
    double getSceneTime() const { return m_sceneTime; }
    unsigned getLastFrameDrawCalls() const { return m_lastDrawCalls; }

    // Called after each frame is drawn, before it is presented (screenshots read it back then).
    void setAfterDrawCallback(std::function<void()> callback) { m_afterDraw = std::move(callback); }

    ~Director();

  private:
    Director();
    void setNextScene();
    void purgeDirector();
    float tickClock();

    RefPtr<GLView> m_view;
    RefPtr<Scheduler> m_scheduler;
    RefPtr<ActionManager> m_actionManager;
    std::unique_ptr<Renderer> m_renderer;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    Projection m_projection = Projection::TwoD;
    double m_animationInterval = 1.0 / 60;
    double m_intervalBeforePause = 1.0 / 60;
    float m_contentScaleFactor = 1;
    bool m_displayStats = false;
    bool m_sendCleanupToScene = false;
    bool m_paused = false;
    int m_pausedSteps = 0;
    bool m_animating = true;
    bool m_depthTest = false;
    bool m_inFrame = false;
    bool m_nextDeltaTimeZero = false;
    bool m_endRequested = false;
    bool m_ended = false;
    Color4F m_clearColor{0, 0, 0, 1};
    unsigned m_totalFrames = 0;
    float m_deltaTime = 0;
    double m_sceneTime = 0;
    unsigned m_lastDrawCalls = 0;
    std::function<void()> m_afterDraw;
};

} // namespace engine
