#pragma once

#include "engine/scene/Scene.h"

class LumekoPage;

// The engine scene that shows one page. It forwards the scene's enter and exit notifications to
// the page, clips drawing to its own rectangle while transitions move and scale it (unless noClip
// is set), and runs the page's frame step: physics, the live-preview check, sensors, drag glides.
class PageScene : public engine::Scene {
  public:
    // Autoreleased.
    static PageScene* create();

    // Not retained: the page owns the scene.
    void setPage(LumekoPage* page) { m_page = page; }
    LumekoPage* getPage() const { return m_page; }
    // Whether the scene has been on the stage and left it: its page's nodes went with it, and the
    // page was left then.
    bool hasLeftStage() const { return m_leftStage; }
    void setNoClip(bool noClip) { m_noClip = noClip; }
    bool getNoClip() const { return m_noClip; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) override;

    // The page's work of one frame, dt seconds after the previous one.
    void tick(float dt);
    // The clip rectangle in points: the scene's on-screen rectangle, 100 points taller.
    engine::Rect clipRect() const;

  private:
    PageScene() = default;

    void checkSensors();

    LumekoPage* m_page = nullptr;
    bool m_noClip = false;
    bool m_leftStage = false;
};
