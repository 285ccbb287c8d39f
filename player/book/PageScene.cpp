#include "player/book/PageScene.h"

#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePhysics.h"
#include "player/book/PreviewHook.h"
#include "player/document/PropertyTypes.h"
#include "player/objects/LumekoSprite.h"

#include <GLES2/gl2.h>

using namespace engine;

namespace {
// The clip runs this much above the scene, so page turns that lift the page are not cut.
constexpr float kClipExtraHeight = 100.0f;
} // namespace

PageScene* PageScene::create() {
    auto* scene = new PageScene();
    scene->autorelease();
    return scene;
}

void PageScene::onEnter() {
    m_leftStage = false;
    Scene::onEnter();
    if (m_page) m_page->enterStage();
}

void PageScene::onEnterTransitionDidFinish() {
    m_noClip = false;
    Scene::onEnterTransitionDidFinish();
    if (m_page) m_page->enterTransitionFinished();
}

void PageScene::onExitTransitionDidStart() {
    Scene::onExitTransitionDidStart();
    // The frame step stops here; the book tells the page itself that it is being left.
    unscheduleAllSelectors();
}

void PageScene::onExit() {
    Scene::onExit();
    if (m_page) m_page->exitStage();
    removeAllChildrenWithCleanup(true);
    m_leftStage = true;
}

Rect PageScene::clipRect() const {
    Point p = getPosition();
    Size s = getContentSize();
    Point a = getAnchorPoint();
    float sx = getScaleX(), sy = getScaleY();
    return Rect(p.x + s.width * (1 - sx) * a.x, p.y + s.height * (1 - sy) * a.y, s.width * sx,
                s.height * sy + kClipExtraHeight);
}

void PageScene::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    GLView* view = Director::getInstance()->getOpenGLView();
    bool clip = !m_noClip && renderer && view;
    if (clip) {
        // Quads batched so far belong to whatever was drawn before this scene.
        renderer->flush();
        glEnable(GL_SCISSOR_TEST);
        Rect r = clipRect();
        view->setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    }
    Scene::visit(renderer, parentToWorld);
    if (clip) {
        renderer->flush();
        glDisable(GL_SCISSOR_TEST);
    }
}

void PageScene::tick(float dt) {
    if (!m_page) return;
    // A turn made from inside this step (a sensor's page change, twice in one step) may delete the
    // page; it stays alive until the step is over.
    RefPtr<LumekoPage> page = m_page;

    if (page->isPhysicsEnabled() && page->getPhysics()) page->getPhysics()->step(dt);

    if (PreviewHook* preview = PreviewHook::installed()) {
        preview->forwardLogLines();
        // A download may start and finish between two steps; the page leaves for the waiting page
        // then too, and the waiting page's tick starts the downloaded book.
        if (preview->isStartFileDownload() || preview->isDownloadFinished()) {
            page->exitTransitionStarted();
            page->stopBackgroundMusic();
            if (Scene* waiting = preview->createPreviewWaitingPage())
                Director::getInstance()->replaceScene(waiting);
            return;
        }
    }

    checkSensors();

    for (const RefPtr<LumekoSprite>& sprite : std::vector<RefPtr<LumekoSprite>>(page->getDragSprites())) {
        if (sprite->isRunableSpecificAction(ActionTypeDrag) && sprite->getTouches().empty())
            sprite->glideStep(dt);
    }
}

void PageScene::checkSensors() {
    // Copies: a sensor action may change the page's lists, or turn the page and delete it.
    auto objects = m_page->getSensorTriggerObjects();
    auto sensors = m_page->getSensors();
    for (const RefPtr<LumekoSprite>& object : objects) {
        Node* sprite = object->node();
        if (!sprite) continue;
        Point p = sprite->getPosition();
        for (const RefPtr<LumekoObject>& sensor : sensors) {
            Node* area = sensor->node();
            if (!area) continue;
            Point s = area->getPosition();
            Size size = area->getContentSize();
            // Strict bounds: an anchor exactly on an edge is outside.
            bool inside = s.x < p.x && p.x < s.x + size.width && s.y < p.y && p.y < s.y + size.height;
            int trigger = inside ? TriggerSensorEntered : TriggerSensorLeft;
            if (object->isInsideSensor() != inside)
                object->activateSensorActionWithInfo(trigger, sensor->getTag());
        }
    }
}
