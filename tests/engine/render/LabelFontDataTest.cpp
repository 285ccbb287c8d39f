// Labels drawn with a font given as bytes (as the player hands over a font read out of an archive):
// the same pixels as the font's file, the fallback font for bytes that are no font, and the bytes
// kept while a label may draw again.
#include "RenderFixture.h"

#include "engine/render/GLStateCache.h"
#include "engine/scene/LabelTTF.h"

#include <GLES2/gl2.h>
#include <fstream>
#include <iterator>

namespace rendertest {

namespace {

// A font of the system that is not the fallback font, so that the two draw differently.
constexpr const char* kSerifFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr const char* kText = "Grumpy wizards";

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LabelFontDataTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
    }
    void TearDown() override {
        LabelTTF::purgeFontCache();
        RenderTest::TearDown();
    }

    // The frame with only this label on it, its bottom-left corner at (100, 300).
    RefPtr<Image> frameOf(const std::string& fontName, const std::string& text = kText) {
        m_scene->removeAllChildren();
        LabelTTF* label = LabelTTF::create(text, fontName, 40);
        EXPECT_NE(label, nullptr);
        if (!label) return nullptr;
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(100, 300);
        m_scene->addChild(label);
        return renderFrame();
    }

    static int differingPixels(const Image& a, const Image& b) {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return -1;
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x) {
                const Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
                differing += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
            }
        return differing;
    }

    Scene* m_scene = nullptr;
};

} // namespace

TEST_F(LabelFontDataTest, BytesDrawAsTheirFileDrawsAndBrokenBytesLeaveTheFallbackFont) {
    std::string reason;
    ASSERT_TRUE(LabelTTF::addFontData("book.zip/fonts/Serif.ttf", readBytes(kSerifFile), reason)) << reason;
    EXPECT_TRUE(LabelTTF::hasFontData("book.zip/fonts/Serif.ttf"));
    EXPECT_EQ(LabelTTF::resolveFontPath("book.zip/fonts/Serif.ttf"), "book.zip/fonts/Serif.ttf");

    RefPtr<Image> fromBytes = frameOf("book.zip/fonts/Serif.ttf");
    RefPtr<Image> fromFile = frameOf(kSerifFile);
    RefPtr<Image> fallback = frameOf(LabelTTF::kFallbackFontPath);
    ASSERT_TRUE(fromBytes && fromFile && fallback);
    EXPECT_EQ(differingPixels(*fromBytes, *fromFile), 0);
    EXPECT_GT(differingPixels(*fromBytes, *fallback), 100);

    // Bytes that are no font are not kept, and a label of their name draws in the fallback font.
    std::vector<unsigned char> cut = readBytes(kSerifFile);
    cut.resize(4096);
    const std::vector<std::vector<unsigned char>> broken = {
        {}, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, cut};
    for (const std::vector<unsigned char>& bytes : broken) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        reason.clear();
        EXPECT_FALSE(LabelTTF::addFontData("book.zip/fonts/Broken.ttf", bytes, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(LabelTTF::hasFontData("book.zip/fonts/Broken.ttf"));
    }
    RefPtr<Image> brokenFrame = frameOf("book.zip/fonts/Broken.ttf");
    ASSERT_TRUE(brokenFrame);
    EXPECT_EQ(differingPixels(*brokenFrame, *fallback), 0);
}

TEST_F(LabelFontDataTest, APurgeKeepsTheBytesOfALabelThatMayDrawAgain) {
    std::string reason;
    ASSERT_TRUE(LabelTTF::addFontData("held.ttf", readBytes(kSerifFile), reason)) << reason;
    ASSERT_TRUE(LabelTTF::addFontData("unheld.ttf", readBytes(kSerifFile), reason)) << reason;
    RefPtr<Image> before = frameOf("held.ttf");
    ASSERT_TRUE(before);
    LabelTTF::purgeFontCache();
    EXPECT_TRUE(LabelTTF::hasFontData("held.ttf"));
    EXPECT_FALSE(LabelTTF::hasFontData("unheld.ttf"));

    // A lost GL context after the purge: the label is drawn again from the bytes it holds.
    auto* label = static_cast<LabelTTF*>(m_scene->getChildren().at(0).get());
    GLuint name = label->getTexture()->getName();
    glDeleteTextures(1, &name);
    GLStateCache::invalidate();
    Director::getInstance()->recreateGLResources();
    RefPtr<Image> after = renderFrame();
    ASSERT_TRUE(after);
    EXPECT_EQ(differingPixels(*before, *after), 0);
    // And so is a new text of it, in its own font.
    label->setString("Grumpy wizards!");
    RefPtr<Image> retold = renderFrame();
    RefPtr<Image> fromFile = frameOf(kSerifFile, "Grumpy wizards!");
    ASSERT_TRUE(retold && fromFile);
    EXPECT_EQ(differingPixels(*retold, *fromFile), 0);

    // Once no label holds them, the next purge lets them go.
    frameOf("held.ttf");
    m_scene->removeAllChildren();
    AutoreleasePool::current().clear();
    LabelTTF::purgeFontCache();
    EXPECT_FALSE(LabelTTF::hasFontData("held.ttf"));
}

} // namespace rendertest
