/*
 * Drives a real director frame by frame with a red outgoing and a blue incoming scene, so that
 * tests can check both what a transition draws and which notifications it causes. SetUp brings the
 * red scene on screen and empties the log; a test then replaces the scene, calls frame() and reads
 * m_log or pixel(). The scenes append to the shared m_log, and an after-draw callback stores the
 * captured image in m_frame, so pixel() needs an earlier frame(true).
 */
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace transitiontest {

using namespace engine;

constexpr float kWidth = 320;
constexpr float kHeight = 240;
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

// A scene filled with one colour that writes its notifications into a shared log.
class RecordingScene : public Scene {
  public:
    RecordingScene(std::string name, std::vector<std::string>& log, const Color4B& color)
        : m_name(std::move(name)), m_log(log) {
        addChild(LayerColor::create(color, kWidth, kHeight));
    }
    static RecordingScene* create(const std::string& name, std::vector<std::string>& log,
                                  const Color4B& color) {
        auto* s = new RecordingScene(name, log, color);
        s->autorelease();
        return s;
    }

    void onEnter() override {
        Scene::onEnter();
        m_log.push_back(m_name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_log.push_back(m_name + ".enterFinished");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        m_log.push_back(m_name + ".exitStarted");
    }
    void onExit() override {
        Scene::onExit();
        m_log.push_back(m_name + ".exit");
    }

  private:
    std::string m_name;
    // Held by reference, so the log has to outlive the scene; the fixture declares m_log before
    // its scene pointers and therefore destroys it after them.
    std::vector<std::string>& m_log;
};

// A fresh director on an offscreen GLES2 context for every test, showing a red scene.
class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GLView* view = GLView::createOffscreen(Size(kWidth, kHeight));
        ASSERT_NE(view, nullptr) << "no offscreen GLES2 context";
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        // Runs within mainLoop() and reads the flag that frame() sets around that call.
        director->setAfterDrawCallback([this] {
            if (m_captureNext) m_frame = ScreenCapture::captureFrame();
        });
        m_out = RecordingScene::create("out", m_log, kRed);
        m_in = RecordingScene::create("in", m_log, kBlue);
        director->runWithScene(m_out.get());
        director->mainLoop();
        // Drops what the red scene logged while being shown, so that an expected log starts with
        // the transition itself.
        m_log.clear();
    }

    void TearDown() override {
        // The fixture gives up its own references before the director goes; the pool is cleared
        // last to release what is still autoreleased.
        m_out = nullptr;
        m_in = nullptr;
        m_frame = nullptr;
        Director::destroyInstance();
        AutoreleasePool::current().clear();
    }

    // One frame; when capture is asked for, the frame as drawn (before it is presented).
    void frame(bool capture = false) {
        m_captureNext = capture;
        Director::getInstance()->mainLoop();
        m_captureNext = false;
    }

    // Frame pixel at a point measured from the bottom-left, in points (frame = design here).
    Color4B pixel(float x, float y) const {
        // Image rows count from the top, hence the flip: y = 3 reads row 240 - 1 - 3 = 236.
        return m_frame->getPixel(static_cast<int>(x), static_cast<int>(kHeight - 1 - y));
    }

    std::vector<std::string> m_log;
    RefPtr<RecordingScene> m_out;
    RefPtr<RecordingScene> m_in;
    RefPtr<Image> m_frame;
    bool m_captureNext = false;
};

// Compares channel by channel and leaves alpha out.
inline bool near(const Color4B& a, const Color4B& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

} // namespace transitiontest
