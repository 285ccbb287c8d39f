#include "engine/transitions/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr const char* kTag = "Transition";
// Transitions may overlap (one animating another away); touches come back when the last ends.
int s_runningTransitions = 0;
} // namespace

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
    // A transition that has handed over and left the stage (a turn started as the page it brought
    // in appeared) is the director's running scene until the frame's scene change is done; the
    // page it brought in is what goes out. Holding the ended transition instead would chain every
    // turn to the one before it, none of them ever freed.
    if (m_outScene && m_outScene->isTransitionScene()) {
        auto* running = static_cast<TransitionScene*>(m_outScene.get());
        if (running->m_handedOver && !running->isRunning()) m_outScene = running->m_inScene;
    }
    if (!m_outScene) m_outScene = Scene::create();
    setContentSize(director->getWinSize());
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Fingers must not reach either page while both are on screen and moving.
    if (s_runningTransitions++ == 0) TouchDispatcher::getInstance()->setDispatchEvents(false);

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
    // A page's worth of pixels per transition; what a later frame may still draw makes it again.
    m_capture = nullptr;
    if (--s_runningTransitions == 0) TouchDispatcher::getInstance()->setDispatchEvents(true);
    m_outScene->onExit();
    if (m_handedOver) {
        m_inScene->onEnterTransitionDidFinish();
    } else if (m_inScene->isRunning()) {
        // Replaced by another scene (or the director ended) before the incoming scene took over:
        // it leaves together with this transition.
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (Director::getInstance()->isSendCleanupToScene()) m_outScene->cleanup();
    if (!m_handedOver) m_inScene->cleanup();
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
    // A transition that is itself being animated away by a newer one must not take the screen.
    Director* director = Director::getInstance();
    if (director->getRunningScene() == this) {
        m_handedOver = true;
        director->replaceScene(m_inScene.get());
    }
}

void TransitionScene::drawScenes(Renderer* renderer, const AffineTransform& world) {
    Scene* first = m_isInSceneOnTop ? m_outScene.get() : m_inScene.get();
    Scene* second = m_isInSceneOnTop ? m_inScene.get() : m_outScene.get();
    first->visit(renderer, world);
    second->visit(renderer, world);
}

RenderTexture* TransitionScene::captureScene(Scene* scene) {
    if (!m_capture && !m_captureFailed) {
        const Size win = winSize();
        m_capture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
        if (!m_capture) {
            m_captureFailed = true;
            logLine(kTag, "no render target for the transition; drawing the scenes unchanged");
        }
    }
    if (!m_capture) return nullptr;
    // A scene that would draw just what the target already holds is not drawn again (rasterising
    // a whole page is most of a frame's cost on a software GL).
    static Renderer fingerprints{Renderer::FingerprintOnly{}};
    fingerprints.resetFingerprint();
    scene->visit(&fingerprints, AffineTransform::identity());
    fingerprints.flush();
    const uint64_t print = fingerprints.getFingerprint();
    Texture2D* target = m_capture->getTexture();
    if (m_captured == scene && m_capturedPrint == print && target->getContentVersion() == m_capturedVersion)
        return m_capture.get();
    m_capture->beginWithClear(0, 0, 0, 0);
    scene->visit(Director::getInstance()->getRenderer(), AffineTransform::identity());
    m_capture->end();
    m_captured = scene;
    m_capturedPrint = print;
    m_capturedVersion = target->getContentVersion();
    return m_capture.get();
}

void TransitionScene::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!isRunning()) {
        // Shown in place of a running transition, the director takes this for that transition's
        // own incoming scene and sends no enter; without one nothing here would move.
        onEnter();
        onEnterTransitionDidFinish();
    }
    drawScenes(renderer, nodeToWorld);
}

} // namespace engine
