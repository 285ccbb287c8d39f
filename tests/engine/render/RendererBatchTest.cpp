// The renderer collects a whole frame's geometry into one upload and issues one draw call per run;
// runs of quads and of free triangles share the buffer, so each must still find its own vertices.
#include "RenderFixture.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>

namespace rendertest {

namespace {

class RendererBatchTest : public RenderTest {
  protected:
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

    Renderer* m_renderer = nullptr;
};

} // namespace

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
    EXPECT_EQ(m_renderer->getDrawCalls(), 5u) << "one draw call per run";

    RefPtr<Image> shot = ScreenCapture::captureFrame();
    ASSERT_NE(shot, nullptr);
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
            const float x0 = 12 + float(column) * 10, y0 = float(row) * 7.5f, x1 = x0 + 6, y1 = y0 + 5;
            for (const V2F_C4B_T2F& v : {vertex(x0, y0, green, 0, 1), vertex(x1, y0, green, 1, 1),
                                         vertex(x0, y1, green, 0, 0), vertex(x1, y1, green, 1, 0)})
                quads.push_back(v);
        }
    }
    m_renderer->addQuads(white.get(), BlendFunc::premultiplied(), quads.data(), quads.size() / 4);
    m_renderer->flush();
    RefPtr<Image> shot = ScreenCapture::captureFrame();
    ASSERT_NE(shot, nullptr);
    for (const Point at : {Point(15, 2), Point(15 + 990, 2 + 99 * 7.5f), Point(15 + 500, 2 + 50 * 7.5f)})
        EXPECT_TRUE(colorNear(pixel(*shot, at), green)) << "at " << at.x << ", " << at.y;
    EXPECT_TRUE(colorNear(pixel(*shot, Point(3, 3)), Color4B(0, 0, 255, 255)));
}

} // namespace rendertest
