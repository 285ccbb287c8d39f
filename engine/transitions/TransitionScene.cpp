#include "engine/transitions/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr const char* kTag = "Transition";
}

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene) {
        logLine(kTag, "a transition needs an incoming scene");
        return false;
    }
    Director* director = Director::getInstance();
    if (inScene == director->getRunningScene()) {
        logLine(kTag, "the incoming scene is already running");
        return false;
    }
    m_duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    m_inScene = inScene;
    m_outScene = director->getRunningScene();
    if (!m_outScene) m_outScene = Scene::create();
    setContentSize(director->getWinSize());
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Fingers must not reach either page while both are on screen and moving.
    TouchDispatcher* touches = TouchDispatcher::getInstance();
    m_touchWasEnabled = touches->isDispatchEvents();
    touches->setDispatchEvents(false);

    m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
    m_elapsed = 0;
    m_progress = 0;
    onTransitionStart();
    onProgress(0);
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    TouchDispatcher::getInstance()->setDispatchEvents(m_touchWasEnabled);
    m_outScene->onExit();
    m_inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (Director::getInstance()->isSendCleanupToScene()) m_outScene->cleanup();
}

void TransitionScene::update(float dt) {
    if (m_finished) return;
    m_elapsed += std::max(0.0f, dt);
    m_progress = m_duration > 0 ? std::min(1.0f, m_elapsed / m_duration) : 1.0f;
    onProgress(m_progress);
    if (m_progress >= 1.0f) finish();
}

void TransitionScene::resetScene(Scene* scene) {
    scene->setVisible(true);
    scene->setPosition(Point(0, 0));
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->setAnchorPoint(Point(0.5f, 0.5f));
}

void TransitionScene::finish() {
    if (m_finished) return;
    m_finished = true;
    m_progress = 1.0f;
    unscheduleUpdate();
    resetScene(m_inScene.get());
    resetScene(m_outScene.get());
    m_outScene->setVisible(false);
    Director::getInstance()->replaceScene(m_inScene.get());
}

void TransitionScene::drawScenes(Renderer* renderer, const AffineTransform& world) {
    Scene* first = m_isInSceneOnTop ? m_outScene.get() : m_inScene.get();
    Scene* second = m_isInSceneOnTop ? m_inScene.get() : m_outScene.get();
    first->visit(renderer, world);
    second->visit(renderer, world);
}

RenderTexture* TransitionScene::captureScene(Scene* scene, RefPtr<RenderTexture>& slot) {
    if (!slot && !m_captureFailed) {
        const Size win = winSize();
        slot = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
        if (!slot) {
            m_captureFailed = true;
            logLine(kTag, "no render target for the transition; drawing the scenes unchanged");
        }
    }
    if (!slot) return nullptr;
    slot->beginWithClear(0, 0, 0, 0);
    scene->visit(Director::getInstance()->getRenderer(), AffineTransform::identity());
    slot->end();
    return slot.get();
}

void TransitionScene::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    drawScenes(renderer, nodeToWorld);
}

} // namespace engine
