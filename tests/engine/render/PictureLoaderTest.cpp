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
    // The cache and the worker count are reached statically and not through the fixture, so both
    // are put back here, before the base class destroys the director.
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        ImageDecodeQueue::setWorkerCount(0);
        SceneRenderTest::TearDown();
    }

    // A failed ASSERT returns from this helper only, and the calling test goes on. The seed shifts
    // the colours, so pictures of the same group differ even where they overlap in size.
    static void writePicture(const std::string& path, int w, int h, int seed) {
        ASSERT_TRUE(imageFrom(pattern(w, h, seed), w, h)->saveToFile(path, false));
    }

    // Draws a texture as the only sprite, centred at (400, 380). The largest picture, 700 x 420,
    // then spans x 50 to 750 and y 170 to 590, so it is wholly in the 1024 x 768 frame.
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
        // The key is the path itself, so the loop below can read the reference image from it.
        group.push_back({path, {path, ""}});
    }
    const std::string broken = folder + "broken.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // worker opens the file.
    std::ofstream(broken) << "not a picture at all";
    // Has to be last: the comparing loop stops one short of the end to leave it out.
    group.push_back({broken, {broken, ""}});

    for (size_t workers : {size_t(1), size_t(3)}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        // Without this the second round would find the textures of the first and decode nothing.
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
            // Lengths first, since std::equal reads as many bytes from the expected frame as the
            // other one has.
            ASSERT_EQ(got->getDataLen(), expected->getDataLen());
            EXPECT_TRUE(std::equal(got->getData(), got->getData() + got->getDataLen(), expected->getData()));
        }
        EXPECT_FALSE(TextureCache::getInstance()->textureForKey(broken));
        LogCapture log;
        EXPECT_FALSE(TextureCache::getInstance()->addImage(broken));
        EXPECT_TRUE(log.contains("neither PNG, JPEG nor TIFF")) << "the ordinary load says why";
    }
}

TEST_F(PictureLoaderTest, PicturesDecodedAheadAreTheLargestThatFitTheBudgetAndOnesLoadedMeanwhileStay) {
    const std::string folder = scratchFolder("picture-loader-ahead");
    const int sizes[][2] = {{100, 100}, {50, 50}, {200, 100}, {20, 20}};
    std::vector<PictureLoader::Picture> group;
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        const std::string path = folder + "a" + std::to_string(i) + ".png";
        writePicture(path, sizes[i][0], sizes[i][1], i);
        group.push_back({path, {path, ""}});
    }
    // Four bytes a pixel: 40000, 10000, 80000 and 1600. The budget is 91600, so taking the largest
    // first, 80000 leaves 11600, 40000 does not fit, 10000 leaves 1600 and the last fills it
    // exactly.
    auto bytes = [&](int i) { return size_t(sizes[i][0]) * size_t(sizes[i][1]) * 4; };
    const size_t budget = bytes(2) + bytes(1) + bytes(3);
    PictureLoader loader;
    EXPECT_EQ(loader.decodeAhead(group, budget), budget);
    EXPECT_FALSE(loader.isPending(group[0].key)) << "larger than what was left of the budget";
    for (int i : {1, 2, 3})
        EXPECT_TRUE(loader.isPending(group[size_t(i)].key)) << i;
    // The three pictures already pending use up the whole budget again, so a second call finds no
    // room for the first picture.
    EXPECT_EQ(loader.decodeAhead(group, budget), budget) << "what is on its way counts";
    EXPECT_FALSE(loader.isPending(group[0].key));
    for (int i = 0; i < int(std::size(sizes)); ++i)
        EXPECT_FALSE(TextureCache::getInstance()->textureForKey(group[size_t(i)].key)) << "decoded only";

    // Loaded on its own meanwhile, as a puzzle loads its picture: that texture stays.
    Texture2D* own = TextureCache::getInstance()->addImage(group[1].key);
    ASSERT_TRUE(own);
    loader.loadNow(group);
    EXPECT_TRUE(loader.isIdle());
    // The same pointer, not just some texture: loadNow must not replace one that is in use, even
    // though this picture had also been decoded ahead.
    EXPECT_EQ(TextureCache::getInstance()->textureForKey(group[1].key), own);
    EXPECT_FALSE(own->isRegion());
    // Picture 0 was not decoded ahead, yet loadNow brings it in with the others.
    for (int i : {0, 2, 3})
        EXPECT_TRUE(TextureCache::getInstance()->textureForKey(group[size_t(i)].key)) << i;
}

} // namespace rendertest
