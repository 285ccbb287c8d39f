// A group of pictures put into the cache at once, decoded by several workers and the GL thread
// together: every picture draws exactly as one decoded on its own does, whatever the number of
// workers; a picture that does not decode is left out, for the ordinary load to refuse it.
#include "RenderFixture.h"

#include "engine/platform/ImageDecodeQueue.h"
#include "engine/scene/PictureLoader.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/TestFiles.h"

#include <fstream>

namespace rendertest {

namespace {

class PictureLoaderTest : public SceneRenderTest {
  protected:
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        ImageDecodeQueue::setWorkerCount(0);
        SceneRenderTest::TearDown();
    }

    static void writePicture(const std::string& path, int w, int h, int seed) {
        ASSERT_TRUE(imageFrom(pattern(w, h, seed), w, h)->saveToFile(path, false));
    }

    RefPtr<Image> drawAlone(Texture2D* texture) {
        m_scene->removeAllChildrenWithCleanup(true);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(Point(400, 380));
        m_scene->addChild(sprite);
        return renderFrame();
    }
};

} // namespace

TEST_F(PictureLoaderTest, PicturesDecodedTogetherDrawAsPicturesDecodedOneByOne) {
    const std::string folder = scratchFolder("picture-loader");
    // Small ones share an atlas, the largest keeps a texture of its own.
    const int sizes[][2] = {{90, 70}, {31, 200}, {160, 160}, {12, 9}, {300, 120}, {700, 420}, {64, 64}};
    std::vector<PictureLoader::Picture> group;
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        const std::string path = folder + "p" + std::to_string(i) + ".png";
        writePicture(path, sizes[i][0], sizes[i][1], i);
        group.push_back({path, {path, ""}});
    }
    const std::string broken = folder + "broken.png";
    std::ofstream(broken) << "not a picture at all";
    group.push_back({broken, {broken, ""}});

    for (size_t workers : {size_t(1), size_t(3)}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        TextureCache::getInstance()->removeAllTextures();
        ImageDecodeQueue::setWorkerCount(workers);
        PictureLoader loader;
        loader.loadNow(group);
        EXPECT_TRUE(loader.isIdle());
        for (size_t i = 0; i + 1 < group.size(); ++i) {
            SCOPED_TRACE(group[i].key);
            Texture2D* loaded = TextureCache::getInstance()->textureForKey(group[i].key);
            ASSERT_TRUE(loaded);
            auto alone = makeRef<Image>();
            ASSERT_TRUE(alone->initWithImageFile(group[i].key));
            auto own = makeRef<Texture2D>();
            ASSERT_TRUE(own->initWithImage(alone.get()));
            RefPtr<Image> expected = drawAlone(own.get());
            RefPtr<Image> got = drawAlone(loaded);
            ASSERT_EQ(got->getDataLen(), expected->getDataLen());
            EXPECT_TRUE(std::equal(got->getData(), got->getData() + got->getDataLen(), expected->getData()));
        }
        EXPECT_FALSE(TextureCache::getInstance()->textureForKey(broken));
        LogCapture log;
        EXPECT_FALSE(TextureCache::getInstance()->addImage(broken));
        EXPECT_TRUE(log.contains("neither PNG, JPEG nor TIFF")) << "the ordinary load says why";
    }
}

} // namespace rendertest
