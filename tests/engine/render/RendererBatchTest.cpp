// The renderer collects a whole frame's geometry into one upload and issues one draw call per run;
// runs of quads and of free triangles share the buffer, so each must still find its own vertices.
#include "RenderFixture.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>
#include <cstring>
#include <string>
#include <vector>

namespace rendertest {

namespace {

class RendererBatchTest : public RenderTest {
  protected:
    // The main loop runs once before the clear, so nothing it drew lies under the test's geometry.
    // The frame is then left open, and a test can add to the renderer at once, without nodes.
    void SetUp() override {
        RenderTest::SetUp();
        m_view->setDesignResolutionSize(1024, 768, kResolutionExactFit);
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->mainLoop();
        m_renderer = Director::getInstance()->getRenderer();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_renderer->beginFrame();
    }

    static V2F_C4B_T2F vertex(float x, float y, Color4B color, float u = 0, float v = 0) {
        V2F_C4B_T2F out;
        out.x = x;
        out.y = y;
        out.color = color;
        out.u = u;
        out.v = v;
        return out;
    }

    // Corners go bottom-left, bottom-right, top-left, top-right, with v at 1 along the bottom
    // edge. A centre of (100, 100) covers 80 to 120 on both axes.
    void addSquare(Texture2D* texture, Point centre) {
        const Color4B white(255, 255, 255, 255);
        const float x0 = centre.x - 20, x1 = centre.x + 20, y0 = centre.y - 20, y1 = centre.y + 20;
        const V2F_C4B_T2F quad[4] = {vertex(x0, y0, white, 0, 1), vertex(x1, y0, white, 1, 1),
                                     vertex(x0, y1, white, 0, 0), vertex(x1, y1, white, 1, 0)};
        m_renderer->addQuad(texture, BlendFunc::premultiplied(), quad);
    }

    // A small untextured triangle: three vertices, which leaves the buffer off a whole quad.
    void addTriangle(Point at, Color4B color) {
        static const uint16_t kIndices[3] = {0, 1, 2};
        const V2F_C4B_T2F v[3] = {vertex(at.x, at.y, color), vertex(at.x + 30, at.y, color),
                                  vertex(at.x, at.y + 30, color)};
        m_renderer->addTriangles(nullptr, BlendFunc::premultiplied(), v, 3, kIndices, 3);
    }

    Color4B pixel(const Image& image, Point at) const { return pixelAtDesign(image, *m_view, at); }

    // The renderer comes from the director, so the window is put back before the base class
    // destroys the director.
    void TearDown() override {
        m_renderer->setReorderWindow(Renderer::kDefaultReorderWindow);
        RenderTest::TearDown();
    }

    Renderer* m_renderer = nullptr;
};

} // namespace

// The runs hold 4, 3, 8, 3 and 4 vertices. The green run therefore starts at vertex 7 and the last
// red one at 18, neither a multiple of 4, so a quad run that took its start for a whole number of
// quads would draw the wrong vertices.
TEST_F(RendererBatchTest, QuadsAfterAnOddNumberOfTriangleVerticesDrawAtTheirOwnPlace) {
    RefPtr<Texture2D> red = textureFrom(solid(8, 8, Color4B(255, 0, 0, 255)), 8, 8);
    RefPtr<Texture2D> green = textureFrom(solid(8, 8, Color4B(0, 255, 0, 255)), 8, 8);
    addSquare(red.get(), Point(100, 100));
    addTriangle(Point(300, 100), Color4B(0, 0, 255, 255));
    addSquare(green.get(), Point(500, 100));
    addSquare(green.get(), Point(600, 100));
    addTriangle(Point(300, 400), Color4B(255, 255, 0, 255));
    addSquare(red.get(), Point(700, 400));
    m_renderer->flush();
    // The two green squares share a call. The last red one cannot join the first, because
    // triangles stand between them.
    EXPECT_EQ(m_renderer->getDrawCalls(), 5u) << "one draw call per run";

    RefPtr<Image> shot = ScreenCapture::captureFrame();
    ASSERT_NE(shot, nullptr);
    // A triangle is probed 5 points in from its right-angled corner, well inside its legs of 30.
    // The point (400, 300) has nothing on it and must still show the clear colour.
    const struct {
        Point at;
        Color4B want;
    } cases[] = {
        {Point(100, 100), Color4B(255, 0, 0, 255)},   {Point(305, 105), Color4B(0, 0, 255, 255)},
        {Point(500, 100), Color4B(0, 255, 0, 255)},   {Point(600, 100), Color4B(0, 255, 0, 255)},
        {Point(305, 405), Color4B(255, 255, 0, 255)}, {Point(700, 400), Color4B(255, 0, 0, 255)},
        {Point(400, 300), Color4B(0, 0, 0, 255)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(colorNear(pixel(*shot, c.at), c.want)) << "at " << c.at.x << ", " << c.at.y;
}

TEST_F(RendererBatchTest, ARunOfMoreQuadsThanOneUploadHoldsDrawsThemAll) {
    // 100 x 100 squares of 10 points: more than one upload's worth, added in one call behind a
    // triangle that already fills part of the buffer.
    RefPtr<Texture2D> white = textureFrom(solid(8, 8, Color4B(255, 255, 255, 255)), 8, 8);
    addTriangle(Point(0, 0), Color4B(0, 0, 255, 255));
    std::vector<V2F_C4B_T2F> quads;
    const Color4B green(0, 255, 0, 255);
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < 100; ++column) {
            // Each square is 6 wide and 5 high, on a pitch of 10 by 7.5. The last one starts at
            // (1002, 742.5) and ends at (1008, 747.5), so the whole grid stays in the 1024 x 768
            // frame.
            const float x0 = 12 + float(column) * 10, y0 = float(row) * 7.5f, x1 = x0 + 6, y1 = y0 + 5;
            for (const V2F_C4B_T2F& v : {vertex(x0, y0, green, 0, 1), vertex(x1, y0, green, 1, 1),
                                         vertex(x0, y1, green, 0, 0), vertex(x1, y1, green, 1, 0)})
                quads.push_back(v);
        }
    }
    // The count is in quads, not vertices: 40000 vertices make 10000.
    m_renderer->addQuads(white.get(), BlendFunc::premultiplied(), quads.data(), quads.size() / 4);
    m_renderer->flush();
    RefPtr<Image> shot = ScreenCapture::captureFrame();
    ASSERT_NE(shot, nullptr);
    // Probes the first, the last and a middle square, so a part lost at either end of a split
    // shows. The point (15, 2) is also inside the triangle, so green there means that the quads
    // were drawn after it.
    for (const Point at : {Point(15, 2), Point(15 + 990, 2 + 99 * 7.5f), Point(15 + 500, 2 + 50 * 7.5f)})
        EXPECT_TRUE(colorNear(pixel(*shot, at), green)) << "at " << at.x << ", " << at.y;
    // Left of the grid, which starts at x = 12, so only the triangle can colour it.
    EXPECT_TRUE(colorNear(pixel(*shot, Point(3, 3)), Color4B(0, 0, 255, 255)));
}

// A quad may move in front of quads it does not touch to join a run of its own texture; what is
// drawn stays byte for byte what the order as added draws. Squares are 40 points wide.
TEST_F(RendererBatchTest, QuadsJoinEarlierRunsOnlyPastQuadsTheyDoNotTouch) {
    RefPtr<Texture2D> textures[3] = {textureFrom(solid(8, 8, Color4B(255, 0, 0, 255)), 8, 8),
                                     textureFrom(solid(8, 8, Color4B(0, 255, 0, 255)), 8, 8),
                                     textureFrom(solid(8, 8, Color4B(0, 0, 255, 255)), 8, 8)};
    // A step draws a square of textures[texture] at (x, y); texture -1 draws a triangle there and
    // -2 a run of two squares of the previous step's texture added whole.
    struct Step {
        // For a square, x and y are its centre; for a triangle or a run of two they are the
        // bottom-left corner.
        int texture;
        float x, y;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        // How many quads back a new quad may look for a run of its texture. In the last two scenes
        // the final red square finds the first one three quads back: a window of 2 leaves 4 draw
        // calls, a window of 3 makes it 3.
        size_t window;
        // Draw calls expected with that window, and with a window of 0. In "touching edges" the
        // green square ends at x = 220, where the last red one begins: a shared edge already
        // counts as touching, so both counts are 3.
        unsigned reordered, kept;
    } scenes[] = {
        {"interleaved apart",
         {{0, 100, 100}, {1, 200, 100}, {0, 300, 100}, {1, 400, 100}, {0, 500, 100}},
         64,
         2,
         5},
        {"overlapping", {{0, 100, 100}, {1, 120, 100}, {0, 140, 100}}, 64, 3, 3},
        {"touching edges", {{0, 100, 100}, {1, 200, 100}, {0, 240, 100}}, 64, 3, 3},
        {"overlap further back", {{0, 100, 100}, {1, 200, 100}, {2, 300, 100}, {0, 220, 110}}, 64, 4, 4},
        {"moved run stays under later quads",
         {{0, 100, 100}, {1, 300, 100}, {0, 600, 100}, {1, 620, 110}},
         64,
         2,
         4},
        {"triangle barrier", {{0, 100, 100}, {1, 200, 100}, {-1, 600, 600}, {0, 300, 100}}, 64, 4, 4},
        {"whole run barrier", {{0, 100, 100}, {1, 200, 100}, {-2, 400, 400}, {0, 300, 100}}, 64, 3, 3},
        {"beyond the window", {{0, 100, 100}, {1, 200, 100}, {2, 300, 100}, {0, 400, 100}}, 2, 4, 4},
        {"inside the window", {{0, 100, 100}, {1, 200, 100}, {2, 300, 100}, {0, 400, 100}}, 3, 3, 4},
    };
    // Clears first, so that the second drawing of a scene does not lie over the first, and sets
    // the window before the frame begins.
    auto draw = [&](const std::vector<Step>& steps, size_t window, unsigned& drawCalls) {
        glClear(GL_COLOR_BUFFER_BIT);
        m_renderer->setReorderWindow(window);
        m_renderer->beginFrame();
        int previous = 0;
        for (const Step& step : steps) {
            if (step.texture >= 0) {
                addSquare(textures[step.texture].get(), Point(step.x, step.y));
                previous = step.texture;
            } else if (step.texture == -1) {
                addTriangle(Point(step.x, step.y), Color4B(255, 255, 0, 255));
            } else {
                // Squares 40 wide at a spacing of 50, so from x = 400 they cover 400 to 440 and
                // 450 to 490. Having the texture of the step before, they extend its run and add
                // no draw call of their own.
                const Color4B white(255, 255, 255, 255);
                std::vector<V2F_C4B_T2F> quads;
                for (float x : {step.x, step.x + 50})
                    for (const V2F_C4B_T2F& v :
                         {vertex(x, step.y, white, 0, 1), vertex(x + 40, step.y, white, 1, 1),
                          vertex(x, step.y + 40, white, 0, 0), vertex(x + 40, step.y + 40, white, 1, 0)})
                        quads.push_back(v);
                m_renderer->addQuads(textures[previous].get(), BlendFunc::premultiplied(), quads.data(), 2);
            }
        }
        drawCalls = m_renderer->endFrame();
        return ScreenCapture::captureFrame();
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        unsigned reorderedCalls = 0, keptCalls = 0;
        RefPtr<Image> reordered = draw(scene.steps, scene.window, reorderedCalls);
        // A window of 0 keeps the order as added, which makes this frame the reference for the
        // other.
        RefPtr<Image> kept = draw(scene.steps, 0, keptCalls);
        EXPECT_EQ(reorderedCalls, scene.reordered);
        EXPECT_EQ(keptCalls, scene.kept);
        ASSERT_TRUE(reordered && kept);
        ASSERT_EQ(reordered->getDataLen(), kept->getDataLen());
        // Exact, with no tolerance: both frames come from the same renderer and differ in the
        // order of drawing alone.
        EXPECT_EQ(std::memcmp(reordered->getData(), kept->getData(), kept->getDataLen()), 0);
    }
}

} // namespace rendertest
