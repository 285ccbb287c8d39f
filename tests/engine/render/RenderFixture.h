#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace rendertest {

using namespace engine;

// A real GLES2 context on SDL's offscreen driver, handed to a fresh director for each test.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override { makeView(Size(1024, 768)); }

    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::current().clear();
    }

    void makeView(const Size& frame) {
        GLView* view = GLView::createOffscreen(frame);
        ASSERT_NE(view, nullptr) << "no offscreen GLES2 context";
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        m_view = view;
    }

    // Runs one frame and reads the whole frame back.
    RefPtr<Image> renderFrame() {
        Director::getInstance()->mainLoop();
        return ScreenCapture::captureFrame();
    }

    // The frame pixel under a design point (through the view's current mapping).
    static Color4B pixelAtDesign(const Image& image, const GLView& view, const Point& design) {
        const Rect& vp = view.getViewPortRect();
        const float px = design.x * view.getScaleX() + vp.origin.x;
        const float pyFromBottom = design.y * view.getScaleY() + vp.origin.y;
        return image.getPixel(int(px), int(view.getFrameSize().height - 1 - pyFromBottom));
    }

    // Solid-colour RGBA pixels for generated textures.
    static std::vector<uint8_t> solid(int w, int h, Color4B c) {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        return px;
    }

    static RefPtr<Image> imageFrom(const std::vector<uint8_t>& px, int w, int h) {
        auto image = RefPtr<Image>::adopt(new Image());
        EXPECT_TRUE(image->initWithRawData(px.data(), px.size(), w, h));
        return image;
    }

    static RefPtr<Texture2D> textureFrom(const std::vector<uint8_t>& px, int w, int h) {
        RefPtr<Image> image = imageFrom(px, w, h);
        auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
        EXPECT_TRUE(texture->initWithImage(image.get()));
        return texture;
    }

    GLView* m_view = nullptr;
};

// A render test with an empty scene running, one design point to one pixel.
class SceneRenderTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_view->setDesignResolutionSize(1024, 768, kResolutionExactFit);
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
    }

    Scene* m_scene = nullptr;
};

// Every pixel different from its neighbours, alpha falling off toward one corner: any sampling
// that reads a neighbour in the atlas or misses the edge shows.
inline std::vector<uint8_t> pattern(int w, int h, int seed) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = uint8_t(x * 37 + y * 11 + seed * 50);
            p[1] = uint8_t(x * 5 + y * 29 + seed * 90);
            p[2] = uint8_t((x ^ y) * 13 + seed);
            p[3] = uint8_t(255 - (x + y) * 200 / (w + h));
        }
    return px;
}

// llvmpipe is not bit-identical everywhere: compare channels with a tolerance.
inline ::testing::AssertionResult colorNear(const Color4B& actual, const Color4B& expected,
                                            int tolerance = 8) {
    auto near = [&](int a, int e) { return std::abs(a - e) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ") expected ("
           << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ")";
}

// Collects log lines while it lives.
class LogCapture {
  public:
    LogCapture() {
        setLogSink([this](const char* tag, const char* message) {
            lines.push_back(std::string(tag) + ": " + message);
        });
    }
    ~LogCapture() { setLogSink(nullptr); }
    bool contains(const std::string& text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

} // namespace rendertest
