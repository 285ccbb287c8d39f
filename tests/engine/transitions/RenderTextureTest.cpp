/*
 * Draws into off-screen targets and reads the pixels back to check what they hold. A helper paints
 * a target red with a green strip at the bottom, so a picture that is upside down, shifted or
 * wrongly cropped shows up in a few sample points. The tests cover row order, separation from the
 * screen, padding to powers of two, survival of a lost GL context, and saving to files. The loss
 * test depends on the order of its steps: background notice, loss, restored context, recreated
 * resources, foreground notice.
 */
#include "TransitionFixture.h"

#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureReloadRegistry.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace transitiontest {
namespace {

using RenderTextureTest = TransitionTest;

// Fills the target: red everywhere, then green over the bottom `greenRows` rows.
void paintRedWithGreenBottom(RenderTexture* rt, float greenRows) {
    // Nothing is drawn between begin and end; the clear alone turns the whole target red.
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    // The layer stays at the origin, and y points up, so its height counts rows from the bottom
    // edge.
    RefPtr<LayerColor> green =
        LayerColor::create(Color4B(0, 255, 0, 255), rt->getContentSize().width, greenRows);
    rt->visitInto(green.get());
}

TEST_F(RenderTextureTest, StartsTransparentBlack) {
    RefPtr<RenderTexture> rt = RenderTexture::create(40, 30);
    ASSERT_NE(rt, nullptr);
    RefPtr<Image> image = rt->newImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 40);
    ASSERT_EQ(image->getHeight(), 30);
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 40; x += 7)
            EXPECT_EQ(image->getPixel(x, y), Color4B(0, 0, 0, 0));
    ASSERT_NE(rt->getSprite(), nullptr);
    // GL keeps the bottom row first, so the sprite flips the texture to show it upright.
    EXPECT_TRUE(rt->getSprite()->isFlipY());
}

TEST_F(RenderTextureTest, ReadBackRowOrderFollowsTheFlipFlag) {
    RefPtr<RenderTexture> rt = RenderTexture::create(16, 20);
    ASSERT_NE(rt, nullptr);
    paintRedWithGreenBottom(rt.get(), 5);

    RefPtr<Image> topFirst = rt->newImage(true);
    EXPECT_TRUE(near(topFirst->getPixel(8, 0), kRed)) << str(topFirst->getPixel(8, 0));
    EXPECT_TRUE(near(topFirst->getPixel(8, 19), Color4B(0, 255, 0, 255))) << str(topFirst->getPixel(8, 19));
    // Five green rows out of 20 are rows 15 to 19 when counted from the top, so 14 is the last red
    // one.
    EXPECT_TRUE(near(topFirst->getPixel(8, 14), kRed));
    EXPECT_TRUE(near(topFirst->getPixel(8, 15), Color4B(0, 255, 0, 255)));

    // Without the flip the rows come in GL order, and the green strip starts at row 0.
    RefPtr<Image> bottomFirst = rt->newImage(false);
    EXPECT_TRUE(near(bottomFirst->getPixel(8, 0), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(bottomFirst->getPixel(8, 19), kRed));
}

TEST_F(RenderTextureTest, DrawingIntoTheTargetLeavesTheScreenAlone) {
    RefPtr<RenderTexture> rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    // Clears the off-screen target before the screen is drawn, so a framebuffer or viewport left
    // bound would spoil the next frame.
    rt->clear(0, 0, 1, 1);
    frame(true);
    // The red scene is untouched by the blue clear, and the viewport is the whole frame again.
    EXPECT_TRUE(near(pixel(2, 2), kRed)) << str(pixel(2, 2));
    // The far corner would stay unpainted if the viewport were still the 16 by 16 of the target.
    EXPECT_TRUE(near(pixel(kWidth - 2, kHeight - 2), kRed)) << str(pixel(kWidth - 2, kHeight - 2));
}

TEST_F(RenderTextureTest, ShowsItsPictureThroughItsSprite) {
    RefPtr<RenderTexture> rt = RenderTexture::create(40, 40);
    ASSERT_NE(rt, nullptr);
    paintRedWithGreenBottom(rt.get(), 20);
    // Replaces the red and green painted above, so the sprite shows plain blue.
    rt->clear(0, 0, 1, 1);
    // Blue over the red scene, centred on the node's position.
    rt->setPosition(Point(100, 100));
    m_out->addChild(rt.get());
    frame(true);
    EXPECT_TRUE(near(pixel(100, 100), kBlue)) << str(pixel(100, 100));
    // A 40 by 40 picture centred on (100, 100) reaches from 80 to 120, so y = 125 is outside it
    // and shows the scene.
    EXPECT_TRUE(near(pixel(100, 125), kRed)) << str(pixel(100, 125));
}

TEST_F(RenderTextureTest, PowerOfTwoPaddingKeepsTheContentSize) {
    // The setting is shared by all textures, so it is switched back right after the target is made
    // and before the assertion that could leave the test.
    Texture2D::setNPOTSupported(false);
    RefPtr<RenderTexture> rt = RenderTexture::create(300, 200);
    Texture2D::setNPOTSupported(true);
    ASSERT_NE(rt, nullptr);
    // The next powers of two above 300 and 200 are 512 and 256; the content size stays as
    // requested.
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 512);
    EXPECT_EQ(rt->getTexture()->getPixelsHigh(), 256);
    EXPECT_EQ(rt->getTexture()->getContentSizeInPixels(), Size(300, 200));
    paintRedWithGreenBottom(rt.get(), 50);
    RefPtr<Image> image = rt->newImage();
    ASSERT_EQ(image->getWidth(), 300);
    ASSERT_EQ(image->getHeight(), 200);
    // The last column and the bottom row of the content: the read-back must be cut to 300 by 200
    // and take nothing from the padding.
    EXPECT_TRUE(near(image->getPixel(299, 0), kRed));
    EXPECT_TRUE(near(image->getPixel(0, 199), Color4B(0, 255, 0, 255)));
}

// What a phone does to an app in the background: the GL context is destroyed with every object in
// it, and a new one comes with the foreground. The drawing comes back pixel for pixel, padded to a
// power of two or not, with the filtering its owner chose, and new drawing lands in it.
TEST_F(RenderTextureTest, PixelsSurviveARecreatedContext) {
    for (bool npot : {true, false}) {
        SCOPED_TRACE(npot ? "any size" : "power-of-two sizes");
        Texture2D::setNPOTSupported(npot);
        RefPtr<RenderTexture> rt = RenderTexture::create(24, 20);
        Texture2D::setNPOTSupported(true);
        ASSERT_NE(rt, nullptr);
        // Switches to linear filtering, which is checked again after the context has been
        // recreated.
        rt->getTexture()->setAntiAliasTexParameters();
        paintRedWithGreenBottom(rt.get(), 8);
        RefPtr<Image> before = rt->newImage();
        // Kept only to ask the new context about it later; the texture may have another name by
        // then.
        const GLuint oldName = rt->getTexture()->getName();

        NotificationCenter::shared().postNotification("event_come_to_background");
        // The target gives up its framebuffer as soon as it hears of the background, while the old
        // context still exists and its pixels can be read.
        EXPECT_EQ(rt->getFramebuffer(), 0u);
        // Told twice, it keeps the copy it made the first time.
        NotificationCenter::shared().postNotification("event_come_to_background");
        GLView* view = Director::getInstance()->getOpenGLView();
        ASSERT_TRUE(view->loseContext());
        EXPECT_FALSE(view->isOpenGLReady());
        ASSERT_TRUE(view->restoreContext());
        EXPECT_EQ(glIsTexture(oldName), GL_FALSE) << "a new context knows none of the old names";
        // Textures are recreated before the foreground is announced. Only after both steps is a
        // framebuffer expected again.
        Director::getInstance()->recreateGLResources();
        NotificationCenter::shared().postNotification("event_come_to_foreground");
        ASSERT_NE(rt->getFramebuffer(), 0u);

        RefPtr<Image> after = rt->newImage();
        ASSERT_EQ(after->getDataLen(), before->getDataLen());
        EXPECT_TRUE(
            std::equal(before->getData(), before->getData() + before->getDataLen(), after->getData()));
        // glGetTexParameteriv reads from the bound texture. Binding through the cache keeps its
        // record in step with GL.
        GLStateCache::bindTexture2D(rt->getTexture()->getName());
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);

        RefPtr<LayerColor> blue = LayerColor::create(kBlue, 24, 4);
        // Rows 16 to 19 from the bottom are image rows 0 to 3. The 8 green rows are image rows 12
        // to 19, so row 10 must still be red.
        blue->setPosition(Point(0, 16));
        rt->visitInto(blue.get());
        after = rt->newImage();
        EXPECT_TRUE(near(after->getPixel(12, 0), kBlue)) << str(after->getPixel(12, 0));
        EXPECT_TRUE(near(after->getPixel(12, 10), kRed));
        EXPECT_TRUE(near(after->getPixel(12, 19), Color4B(0, 255, 0, 255)));
    }
}

TEST_F(RenderTextureTest, SavesPicturesAndRefusesBadRequests) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumeko-rt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Relative names such as the image_1.jpg below are saved under this directory.
    FileUtils::getInstance()->setWritablePath(dir.string());

    RefPtr<RenderTexture> rt = RenderTexture::create(20, 10);
    ASSERT_NE(rt, nullptr);
    paintRedWithGreenBottom(rt.get(), 5);
    const std::string png = (dir / "page.png").string();
    ASSERT_TRUE(rt->saveToFile(png));
    // Reads the file back from disk, so both the encoding and the row order in the PNG are
    // checked, not just the return value.
    RefPtr<Image> loaded = makeRef<Image>();
    ASSERT_TRUE(loaded->initWithImageFile(png));
    EXPECT_EQ(loaded->getWidth(), 20);
    EXPECT_TRUE(near(loaded->getPixel(3, 0), kRed));
    EXPECT_TRUE(near(loaded->getPixel(3, 9), Color4B(0, 255, 0, 255)));

    EXPECT_TRUE(rt->saveToFile("image_1.jpg", RenderTexture::ImageFormat::JPEG));
    EXPECT_TRUE(std::filesystem::exists(dir / "image_1.jpg"));
    // The cast makes a format value the saver does not accept, and the call has to report failure.
    EXPECT_FALSE(rt->saveToFile("x.png", static_cast<RenderTexture::ImageFormat>(7)));

    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -4), nullptr);
    EXPECT_EQ(RenderTexture::create(100000, 10), nullptr);
    // Adding to or multiplying this width in int would overflow, so it has to be refused before
    // any such arithmetic.
    EXPECT_EQ(RenderTexture::create(std::numeric_limits<int>::max(), 10), nullptr);

    // Drops the instance that still points to the temporary directory, so later tests do not write
    // to a path that is about to go.
    FileUtils::destroyInstance();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace transitiontest
