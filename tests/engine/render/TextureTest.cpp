// Texture formats, power-of-two padding, cache keys, batching, and rebuilding every texture after
// the GL context's objects are gone.
#include "RenderFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/TestFiles.h"

#include <GLES2/gl2.h>
#include <filesystem>

namespace rendertest {

namespace {

class TextureTest : public SceneRenderTest {
  protected:
    // Tests here change the NPOT setting and the resource directory, which outlive a test. Putting
    // them back here also covers a test that a failing ASSERT ended early.
    void TearDown() override {
        Texture2D::setNPOTSupported(true);
        FileUtils::getInstance()->setResourceDirectory("");
        RenderTest::TearDown();
    }

    Sprite* addSprite(Texture2D* texture, Point at) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        m_scene->addChild(sprite);
        return sprite;
    }

    std::string writePNG(const std::string& name, Color4B color) {
        const std::string path = m_folder + name;
        EXPECT_TRUE(imageFrom(solid(16, 16, color), 16, 16)->saveToFile(path, false));
        return path;
    }

    // Pictures the cache reads, under the build tree.
    std::string m_folder = scratchFolder("render-cache");
};

} // namespace

TEST_F(TextureTest, EachPixelFormatDrawsItsColour) {
    // Pure red survives RGB565 exactly, since the highest 5-bit value expands to 255 again, so the
    // three colour formats can share one expected value.
    RefPtr<Image> red = imageFrom(solid(16, 16, Color4B(255, 0, 0, 255)), 16, 16);
    struct Case {
        PixelFormat format;
        Color3B tint;
        Color4B expected;
    };
    const Case cases[] = {
        {PixelFormat::RGBA8888, Color3B(255, 255, 255), Color4B(255, 0, 0, 255)},
        {PixelFormat::RGB888, Color3B(255, 255, 255), Color4B(255, 0, 0, 255)},
        {PixelFormat::RGB565, Color3B(255, 255, 255), Color4B(255, 0, 0, 255)},
        // Alpha only: the sprite's colour shows where the picture is opaque.
        {PixelFormat::A8, Color3B(0, 255, 0), Color4B(0, 255, 0, 255)},
    };
    std::vector<RefPtr<Texture2D>> textures;
    float x = 100;
    for (const Case& c : cases) {
        auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
        ASSERT_TRUE(texture->initWithImage(red.get(), c.format)) << Texture2D::pixelFormatName(c.format);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        // Sprites stand 100 apart in the order of the cases. The second loop starts again at 100
        // and walks the same positions to match each pixel with its case.
        addSprite(texture.get(), Point(x, 400))->setColor(c.tint);
        textures.push_back(texture);
        x += 100;
    }
    RefPtr<Image> frame = renderFrame();
    ASSERT_TRUE(frame);
    x = 100;
    for (const Case& c : cases) {
        EXPECT_TRUE(colorNear(pixelAtDesign(*frame, *m_view, Point(x, 400)), c.expected))
            << Texture2D::pixelFormatName(c.format);
        x += 100;
    }
}

TEST_F(TextureTest, WithoutNPOTSupportPicturesArePaddedToPowersOfTwo) {
    Texture2D::setNPOTSupported(false);
    std::vector<uint8_t> px = solid(300, 200, Color4B(0, 0, 255, 255));
    for (int x = 0; x < 10; ++x)
        px[size_t(x) * 4 + 1] = 255; // a cyan mark at the top-left corner
    RefPtr<Texture2D> texture = textureFrom(px, 300, 200);
    EXPECT_EQ(texture->getPixelsWide(), 512);
    EXPECT_EQ(texture->getPixelsHigh(), 256);
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(300, 200));
    // Sides go up to the next power of two, 300 to 512 and 200 to 256, so the picture ends at 300
    // / 512 = 0.586 across and 200 / 256 = 0.781 down. Drawing beyond these would show padding.
    EXPECT_FLOAT_EQ(texture->getMaxS(), 300.0f / 512);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 200.0f / 256);

    // With the anchor at its top-left corner, the sprite sits in the top-left corner of the frame,
    // so pixel (x, y) of the frame is pixel (x, y) of the picture.
    Sprite* sprite = addSprite(texture.get(), Point(0, 768));
    sprite->setAnchorPoint(Point(0, 1));
    EXPECT_EQ(sprite->getContentSize(), Size(300, 200));
    RefPtr<Image> frame = renderFrame();
    ASSERT_TRUE(frame);
    // Column 2 of row 0 lies within the ten marked pixels, so this also fails if the picture is
    // drawn upside down or mirrored.
    EXPECT_TRUE(colorNear(frame->getPixel(2, 0), Color4B(0, 255, 255, 255))) << "top-left of the picture";
    EXPECT_TRUE(colorNear(frame->getPixel(298, 198), Color4B(0, 0, 255, 255)))
        << "bottom-right of the picture";
    // Five pixels to the right of the picture, where the padding would lie if the full 512 were
    // drawn.
    EXPECT_TRUE(colorNear(frame->getPixel(305, 100), Color4B(0, 0, 0, 255))) << "no padding drawn";

    LogCapture log;
    // 30 by 20 is padded to 32 by 32, and with power-of-two sides GLES2 can build mipmaps for it.
    RefPtr<Texture2D> npot = textureFrom(solid(30, 20, Color4B(1, 2, 3, 255)), 30, 20);
    EXPECT_EQ(npot->getPixelsWide(), 32);
    npot->generateMipmap();
    EXPECT_TRUE(npot->hasMipmaps());
    Texture2D::setNPOTSupported(true);
    // With NPOT support back on, the same picture keeps its 30 by 20. GLES2 has no mipmaps for
    // such sides, so the request is turned down with a log message and the texture stays without.
    RefPtr<Texture2D> odd = textureFrom(solid(30, 20, Color4B(1, 2, 3, 255)), 30, 20);
    odd->generateMipmap();
    EXPECT_FALSE(odd->hasMipmaps());
    EXPECT_TRUE(log.contains("no mipmaps"));
    odd->setAliasTexParameters();
    odd->setAntiAliasTexParameters();
}

TEST_F(TextureTest, CacheKeysAreFullPathsForFilesAndTheGivenKeyForImages) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string path = writePNG("a.png", Color4B(10, 20, 30, 255));
    const std::string dir = std::filesystem::path(path).parent_path().string();
    // Makes the bare name "a.png" resolve to the file just written, so that the short and the full
    // path must lead to one entry.
    FileUtils::getInstance()->setResourceDirectory(dir);

    Texture2D* byName = cache->addImage("a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache->addImage(path), byName);
    EXPECT_EQ(cache->textureForKey("a.png"), byName);
    EXPECT_EQ(cache->textureForKey(path), byName);

    RefPtr<Image> first = imageFrom(solid(4, 4, Color4B(255, 0, 0, 255)), 4, 4);
    RefPtr<Image> second = imageFrom(solid(4, 4, Color4B(0, 255, 0, 255)), 4, 4);
    Texture2D* entry = cache->addImage(first.get(), "book/a.png");
    ASSERT_NE(entry, nullptr);
    // The second image has another colour but the same key, and the cache answers with the entry
    // it already has.
    EXPECT_EQ(cache->addImage(second.get(), "book/a.png"), entry) << "an existing key is reused";
    EXPECT_EQ(cache->textureForKey("book/a.png"), entry);
    EXPECT_NE(entry, byName);
    EXPECT_EQ(cache->textureForKey("book/b.png"), nullptr);
    // Four calls to addImage have left two entries, one for the file and one for the image key.
    EXPECT_EQ(cache->getTextureCount(), 2u);

    cache->removeTexture(entry);
    EXPECT_EQ(cache->textureForKey("book/a.png"), nullptr);
    // The short name is resolved for removal too, so the entry is gone under its full path as
    // well.
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->textureForKey(path), nullptr);
    // Puts an entry back so that removeAllTextures has something to remove.
    cache->addImage("a.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureTest, ReloadAllTexturesRebuildsEveryKindOfTextureAfterContextLoss) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string path = writePNG("reload.png", Color4B(255, 0, 0, 255));
    Texture2D* fromFile = cache->addImage(path);
    ASSERT_NE(fromFile, nullptr);
    // The image is a temporary that the test lets go of at the end of this statement, so a rebuild
    // cannot lean on a copy held here.
    Texture2D* fromImage =
        cache->addImage(imageFrom(solid(16, 16, Color4B(0, 255, 0, 255)), 16, 16).get(), "img");
    auto raw = RefPtr<Texture2D>::adopt(new Texture2D());
    const std::vector<uint8_t> blue = solid(16, 16, Color4B(0, 0, 255, 255));
    ASSERT_TRUE(raw->initWithData(blue.data(), PixelFormat::RGBA8888, 16, 16, Size(16, 16)));
    raw->setAliasTexParameters();
    LabelTTF* label = LabelTTF::create("WWWW", "", 40);
    ASSERT_NE(label, nullptr);

    addSprite(fromFile, Point(100, 400));
    addSprite(fromImage, Point(200, 400));
    addSprite(raw.get(), Point(300, 400));
    // Anchored at its bottom-left corner at y = 380, the label is crossed 20 units above its lower
    // edge by the row y = 400 that `inkOf` samples.
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(400, 380);
    m_scene->addChild(label);

    // Counts the bright points along one row through the label, one for each unit of its width. An
    // equal count before and after stands for the letters having been drawn again in the same
    // shape.
    auto inkOf = [&](const Image& frame) {
        int ink = 0;
        for (float x = 400; x < 400 + label->getContentSize().width; x += 1)
            ink += pixelAtDesign(frame, *m_view, Point(x, 400)).g > 128 ? 1 : 0;
        return ink;
    };
    RefPtr<Image> before = renderFrame();
    ASSERT_TRUE(before);
    const int inkBefore = inkOf(*before);
    // Without this, a label that was not drawn in either frame would pass the later comparison as
    // 0 against 0.
    EXPECT_GT(inkBefore, 5);

    // What Android does to a backgrounded app: every GL object of the context is gone.
    for (Texture2D* t : {fromFile, fromImage, raw.get(), label->getTexture()}) {
        GLuint name = t->getName();
        glDeleteTextures(1, &name);
    }
    // The names were deleted directly through GL, so the cached bindings have to be forgotten
    // before the textures are made again.
    GLStateCache::invalidate();
    Director::getInstance()->recreateGLResources();
    // Only a nonzero name is asked for, since GL is free to hand out the same numbers again after
    // a delete.
    for (Texture2D* t : {fromFile, fromImage, raw.get(), label->getTexture()})
        EXPECT_NE(t->getName(), 0u);

    RefPtr<Image> after = renderFrame();
    ASSERT_TRUE(after);
    EXPECT_TRUE(colorNear(pixelAtDesign(*after, *m_view, Point(100, 400)), Color4B(255, 0, 0, 255)))
        << "file";
    EXPECT_TRUE(colorNear(pixelAtDesign(*after, *m_view, Point(200, 400)), Color4B(0, 255, 0, 255)))
        << "image";
    EXPECT_TRUE(colorNear(pixelAtDesign(*after, *m_view, Point(300, 400)), Color4B(0, 0, 255, 255))) << "raw";
    EXPECT_EQ(inkOf(*after), inkBefore) << "label";
    EXPECT_EQ(cache->reloadAllTextures(), 0);
}

TEST_F(TextureTest, ReloadUsesTheRegisteredSourceOfARenderTarget) {
    auto target = RefPtr<Texture2D>::adopt(new Texture2D());
    // Null data makes a texture with storage but no given pixels, as a render target needs. It is
    // expected in the registry all the same.
    ASSERT_TRUE(target->initWithData(nullptr, PixelFormat::RGBA8888, 8, 8, Size(8, 8)));
    EXPECT_TRUE(TextureReloadRegistry::getInstance()->contains(target.get()));
    // The pixels a render target saved when it went to the background come back on reload.
    TextureReloadRegistry::getInstance()->setRawData(target.get(), solid(8, 8, Color4B(255, 255, 0, 255)),
                                                     PixelFormat::RGBA8888, 8, 8, Size(8, 8));
    EXPECT_EQ(TextureCache::getInstance()->reloadAllTextures(), 0);
    // Scaled to 32 units across, so the sampled centre lies well away from the edges.
    addSprite(target.get(), Point(500, 300))->setScale(4);
    RefPtr<Image> frame = renderFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(colorNear(pixelAtDesign(*frame, *m_view, Point(500, 300)), Color4B(255, 255, 0, 255)));
    // The count is taken just before the block, so the one extra entry inside it can only be the
    // short-lived texture. No sprite or cache is given that texture, so it is freed at the closing
    // brace.
    const size_t registered = TextureReloadRegistry::getInstance()->size();
    {
        RefPtr<Texture2D> shortLived = textureFrom(solid(2, 2, Color4B(1, 1, 1, 255)), 2, 2);
        EXPECT_EQ(TextureReloadRegistry::getInstance()->size(), registered + 1);
    }
    EXPECT_EQ(TextureReloadRegistry::getInstance()->size(), registered)
        << "a freed texture leaves the registry";
}

// A picture drawn untinted (an opaque video's) must look exactly as one tinted plain white: both at
// its own size with the nearest pixel and scaled with blending of four.
TEST_F(TextureTest, TheUntintedProgramDrawsThePixelsOfAWhiteTint) {
    // A sprite that hands `program` to the renderer with its quad. The first frame is drawn with
    // null and the second with the untinted program, and nothing else changes between them.
    struct ProgramSprite : Sprite {
        GLProgram* program = nullptr;
        void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override {
            V2F_C4B_T2F quad[4];
            fillQuad(quad, nodeToWorld);
            renderer->addQuad(getTexture(), getBlendFunc(), quad, program);
        }
    };
    const int w = 301, h = 173;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The casts wrap the values at 256, giving neighbouring pixels different colours. At x
            // = 40, y = 10 the sums 310, 400 and 325 become 54, 144 and 69. Alpha stays 255, as
            // the picture must be opaque.
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 7 + y * 3), p[1] = uint8_t(x * y), p[2] = uint8_t(255 - x + y * 11),
            p[3] = 255;
        }
    RefPtr<Texture2D> sharp = textureFrom(px, w, h), smooth = textureFrom(px, w, h);
    sharp->setAliasTexParameters();
    smooth->setAntiAliasTexParameters();
    std::vector<ProgramSprite*> sprites;
    for (Texture2D* texture : {sharp.get(), smooth.get()}) {
        auto* sprite = new ProgramSprite();
        ASSERT_TRUE(sprite->initWithTexture(texture, Rect(Point(), texture->getContentSize())));
        // Gives up the reference that `new` made. From addChild on the scene keeps the sprite
        // alive, so the plain pointers in `sprites` are good as long as it stays a child.
        sprite->autorelease();
        // With blending off, the bytes in the frame are what the program put out, not a mix with
        // the ground.
        sprite->setBlendFunc(BlendFunc::disabled());
        m_scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    // The sharp sprite stays at scale 1 and covers x 20 to 321 and y 40 to 213. The smooth one,
    // scaled to about 412 by 237 around (640, 420), starts near x = 434, so the two do not
    // overlap.
    sprites[0]->setAnchorPoint(Point());
    sprites[0]->setPosition(Point(20, 40));
    sprites[1]->setPosition(Point(640, 420));
    sprites[1]->setScale(1.37f);
    RefPtr<Image> tinted = renderFrame();
    GLProgram* untinted = ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTexture);
    ASSERT_NE(untinted, nullptr);
    for (ProgramSprite* sprite : sprites)
        sprite->program = untinted;
    RefPtr<Image> plain = renderFrame();
    ASSERT_TRUE(tinted && plain);
    ASSERT_EQ(tinted->getDataLen(), plain->getDataLen());
    // Exact equality with no tolerance: a single byte that differs between the two programs fails
    // the test.
    EXPECT_TRUE(std::equal(tinted->getData(), tinted->getData() + tinted->getDataLen(), plain->getData()));
    // The pictures were drawn: the frame is not the ground alone.
    const Color4B ground = pixelAtDesign(*plain, *m_view, Point(5, 5));
    // (30, 50) lies 10 units inside the sharp picture and (640, 420) is the centre of the smooth
    // one, while (5, 5) is outside both. Two empty frames would be equal too, and these checks
    // rule that out.
    EXPECT_FALSE(colorNear(pixelAtDesign(*plain, *m_view, Point(30, 50)), ground));
    EXPECT_FALSE(colorNear(pixelAtDesign(*plain, *m_view, Point(640, 420)), ground));
}

TEST_F(TextureTest, ConsecutiveQuadsOfOneTextureShareADrawCall) {
    RefPtr<Texture2D> a = textureFrom(solid(8, 8, Color4B(255, 0, 0, 255)), 8, 8);
    RefPtr<Texture2D> b = textureFrom(solid(8, 8, Color4B(0, 255, 0, 255)), 8, 8);
    m_scene->addChild(LayerColor::create(Color4B(0, 0, 60, 255)));
    // Runs in child order: a a a b b b a a a (three texture runs) after the colour layer. Each
    // sprite overlaps the next, so no quad may move to an earlier run of its texture.
    const char* order = "aaabbbaaa";
    // Sprites 8 units wide stand 4 apart, at 20, 24 and so on up to 52, so each covers half of the
    // next.
    for (int i = 0; order[i]; ++i)
        addSprite(order[i] == 'a' ? a.get() : b.get(), Point(float(20 + 4 * i), 100));
    renderFrame();
    // One call for the colour layer and one for each of the three texture runs.
    EXPECT_EQ(Director::getInstance()->getLastFrameDrawCalls(), 4u);

    // Uses the texture of the last run, so with the same blend function it could have joined that
    // batch and left the count at 4.
    Sprite* faded = addSprite(a.get(), Point(400, 100));
    faded->setBlendFunc(BlendFunc::additive());
    renderFrame();
    EXPECT_EQ(Director::getInstance()->getLastFrameDrawCalls(), 5u) << "a new blend function starts a batch";
}

} // namespace rendertest
