#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <utility>

namespace engine {

// A scene that animates the change from the running scene (outgoing) to another (incoming) over a
// duration, then replaces itself with the incoming scene. The director runs it like any scene; the
// transition itself sends the two scenes their notifications in the usual order:
//   start: outgoing onExitTransitionDidStart, incoming onEnter
//   end:   outgoing onExit, incoming onEnterTransitionDidFinish
// Touch delivery is off while it runs. Progress advances with the scheduler's frame time, so a run
// on the virtual clock is the same every time.
class TransitionScene : public Scene {
  public:
    TransitionScene() = default;
    ~TransitionScene() override;

    // false when there is no incoming scene or it is the running scene itself; logs why. The
    // outgoing scene is the director's running scene (an empty scene when none runs yet).
    virtual bool initWithDuration(float duration, Scene* inScene);

    bool isTransitionScene() const override { return true; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

    // Ends the animation now: both scenes get their resting transforms and the director is asked
    // to show the incoming scene from the next frame on. Safe to call more than once.
    void finish();

    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    // 0 at the start, 1 once the duration has passed.
    float getProgress() const { return m_progress; }
    bool isFinished() const { return m_finished; }

  protected:
    // new T(args...), initialised and autoreleased; null (nothing leaked) when init fails.
    template <class T, class... Args>
    static T* createTransition(float duration, Scene* inScene, Args&&... args) {
        auto* t = new T(std::forward<Args>(args)...);
        if (!t->initWithDuration(duration, inScene)) {
            t->release();
            return nullptr;
        }
        t->autorelease();
        return t;
    }

    // Which scene is drawn last (on top) by the default drawing.
    void setInSceneOnTop(bool onTop) { m_isInSceneOnTop = onTop; }
    bool isInSceneOnTop() const { return m_isInSceneOnTop; }

    // Called once at the start, after the scenes have their notifications.
    virtual void onTransitionStart() {}
    // Called every frame with the progress (0..1, exactly 1 on the last call).
    virtual void onProgress(float /*t*/) {}
    // Draws both scenes; the default visits them in scene order with their own transforms.
    virtual void drawScenes(Renderer* renderer, const AffineTransform& world);

    Size winSize() const { return getContentSize(); }

    // Draws `scene` into the transition's one render target (made on first use, window-sized,
    // cleared to transparent first) and returns the target; null when no target can be made (logs
    // why), so that callers fall back to drawing the scene as it is. The target is released when
    // the transition leaves the stage.
    RenderTexture* captureScene(Scene* scene);

  private:
    void resetScene(Scene* scene);

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    RefPtr<RenderTexture> m_capture;
    // What the target holds: the scene drawn into it (not owned: one of the two scenes held),
    // the fingerprint of its drawing then, and the target's content version after.
    const Scene* m_captured = nullptr;
    uint64_t m_capturedPrint = 0;
    uint64_t m_capturedVersion = 0;
    float m_duration = 0;
    float m_elapsed = 0;
    float m_progress = 0;
    bool m_isInSceneOnTop = true;
    bool m_finished = false;
    bool m_captureFailed = false;
    // Set once the director was asked to show the incoming scene in this transition's place.
    bool m_handedOver = false;
};

} // namespace engine
