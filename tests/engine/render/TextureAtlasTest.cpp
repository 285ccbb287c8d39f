// Pictures packed into atlases: the packing, pictures drawn from an atlas as they are drawn from
// textures of their own, sampling of their own, moving into tighter atlases and coming back after
// the GL context is lost.
#include "RenderFixture.h"

#include "engine/render/GLStateCache.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureAtlas.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/TestFiles.h"

#include <GLES2/gl2.h>
#include <algorithm>

namespace rendertest {

namespace {

using Extent = TextureAtlas::Extent;

// The rectangle a packed picture takes up in atlas number `atlas`, its border included. The edges
// x1 and y1 are exclusive, so two rectangles that only touch do not overlap.
struct Framed {
    int atlas, x0, y0, x1, y1;
};

class TextureAtlasTest : public SceneRenderTest {
  protected:
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        RenderTest::TearDown();
    }

    // The frame with only `texture` drawn, the way `place` sets the sprite up.
    RefPtr<Image> drawAlone(Texture2D* texture, const std::function<void(Sprite*)>& place) {
        // The sprite of the previous call goes first, so two frames drawn with the same `place`
        // differ only in the texture.
        m_scene->removeAllChildrenWithCleanup(true);
        Sprite* sprite = Sprite::createWithTexture(texture);
        place(sprite);
        m_scene->addChild(sprite);
        return renderFrame();
    }

    // Compares the raw bytes of two frames, alpha included, and returns the largest difference of
    // one byte. It stops at the end of the shorter buffer, so the result speaks for the whole
    // frame only when both have the same size.
    static int largestDifference(const Image& a, const Image& b) {
        int most = 0;
        for (size_t i = 0; i < a.getDataLen() && i < b.getDataLen(); ++i)
            most = std::max(most, std::abs(int(a.getData()[i]) - int(b.getData()[i])));
        return most;
    }

    // A patterned picture as a texture of its own and as a region among neighbours.
    struct Subject {
        RefPtr<Texture2D> own;
        RefPtr<Texture2D> region;
        std::vector<RefPtr<Texture2D>> neighbours;
    };
    // Both textures come from one image, so `own` serves as the reference for whatever is drawn
    // from `region`. The checks are EXPECT rather than ASSERT because an ASSERT can only return
    // from a void function.
    Subject subject(int w, int h, int seed) {
        Subject s;
        RefPtr<Image> picture = imageFrom(pattern(w, h, seed), w, h);
        s.own = makeRef<Texture2D>();
        EXPECT_TRUE(s.own->initWithImage(picture.get()));
        s.region = regionAmongNeighbours(picture.get(), s.neighbours);
        EXPECT_TRUE(s.region);
        return s;
    }

    // An atlas holding neighbours of contrasting colours around the picture under test.
    RefPtr<Texture2D> regionAmongNeighbours(Image* picture, std::vector<RefPtr<Texture2D>>& neighbours) {
        // The order matters: the picture under test must stay at index 1, which the loop below
        // uses to tell it from its neighbours.
        std::vector<RefPtr<Image>> images = {imageFrom(solid(40, 90, Color4B(255, 0, 0, 255)), 40, 90),
                                             RefPtr<Image>(picture),
                                             imageFrom(solid(90, 40, Color4B(0, 255, 0, 255)), 90, 40),
                                             imageFrom(solid(60, 60, Color4B(0, 0, 255, 128)), 60, 60)};
        std::vector<Extent> sizes;
        for (const auto& image : images)
            sizes.push_back({image->getWidth(), image->getHeight()});
        // Slots come back in the order of the sizes given, so `layout.slots[i]` belongs to
        // `images[i]`. The rest of the helper relies on everything fitting into one atlas.
        const TextureAtlas::Layout layout = TextureAtlas::pack(sizes);
        EXPECT_EQ(layout.atlases.size(), 1u);
        RefPtr<Texture2D> atlas = TextureAtlas::createAtlas(layout.atlases[0]);
        RefPtr<Texture2D> region;
        // Index 1 becomes the returned region. The red, green and half-transparent blue pictures
        // are appended to `neighbours` in that order, and the caller's references to them keep the
        // atlas occupied.
        for (size_t i = 0; i < images.size(); ++i) {
            RefPtr<Texture2D> t = TextureAtlas::addPicture(atlas.get(), layout.slots[i], images[i].get());
            EXPECT_TRUE(t && t->isRegion());
            (i == 1 ? region : neighbours.emplace_back()) = t;
        }
        return region;
    }
};

} // namespace

TEST(TextureAtlasPacking, PicturesLieInsideTheirAtlasFramedAndApart) {
    struct Case {
        const char* what;
        std::vector<Extent> pictures;
        size_t atlases;
    };
    // Even without borders these cover 1000 * 70 * 70 = 4,900,000 pixels, which is meant to be too
    // much for a single atlas.
    std::vector<Extent> manySmall(1000, Extent{70, 70});
    std::vector<Extent> sample = {{70, 74},   {70, 70},   {200, 120}, {220, 130}, {150, 110}, {130, 160},
                                  {240, 120}, {160, 160}, {180, 180}, {260, 320}, {120, 90},  {1024, 80}};
    // The last column is the number of atlases expected. A 1024 by 768 picture alone gives 0, and
    // with a 64 by 64 one beside it gives 1, made for the small picture only.
    const Case cases[] = {
        {"the pictures of a page", sample, 1},
        {"more than one atlas holds", manySmall, 2},
        {"one picture", {{33, 17}}, 1},
        {"a background keeps its own texture", {{1024, 768}, {64, 64}}, 1},
        {"nothing to share", {{1024, 768}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextureAtlas::Layout layout = TextureAtlas::pack(c.pictures);
        // This has to stop the test on failure, since the loop below indexes the slots with the
        // index of the picture.
        ASSERT_EQ(layout.slots.size(), c.pictures.size());
        EXPECT_EQ(layout.atlases.size(), c.atlases);
        std::vector<Framed> placed;
        int64_t framedArea = 0;
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            const Extent& p = c.pictures[i];
            const TextureAtlas::Slot& slot = layout.slots[i];
            // A picture that atlases do not take still has a slot, marked with atlas -1, so slots
            // and pictures stay in step. It adds nothing to the framed area.
            if (!TextureAtlas::takes(p.width, p.height)) {
                EXPECT_EQ(slot.atlas, -1);
                continue;
            }
            ASSERT_GE(slot.atlas, 0);
            ASSERT_LT(size_t(slot.atlas), layout.atlases.size());
            const Extent& atlas = layout.atlases[size_t(slot.atlas)];
            const int b = Texture2D::kRegionBorder;
            // A slot's x and y are the corner of the picture itself, with the border lying outside
            // it. With a border of b, the 33 by 17 picture takes up 33 + 2b by 17 + 2b.
            const Framed f{slot.atlas, slot.x - b, slot.y - b, slot.x + p.width + b, slot.y + p.height + b};
            EXPECT_GE(f.x0, 0);
            EXPECT_GE(f.y0, 0);
            EXPECT_LE(f.x1, atlas.width);
            EXPECT_LE(f.y1, atlas.height);
            // Each picture is held against those placed before it, so every pair is checked once.
            // Two are apart if they are in different atlases or if one ends before the other
            // begins along x or y.
            for (const Framed& other : placed) {
                const bool apart = other.atlas != f.atlas || f.x1 <= other.x0 || other.x1 <= f.x0 ||
                                   f.y1 <= other.y0 || other.y1 <= f.y0;
                EXPECT_TRUE(apart) << "picture " << i << " overlaps another";
            }
            placed.push_back(f);
            framedArea += int64_t(f.x1 - f.x0) * (f.y1 - f.y0);
        }
        int64_t atlasArea = 0;
        for (const Extent& atlas : layout.atlases) {
            EXPECT_LE(atlas.width, TextureAtlas::kMaxSide);
            EXPECT_LE(atlas.height, TextureAtlas::kMaxSide);
            atlasArea += int64_t(atlas.width) * atlas.height;
        }
        // Tight enough that the atlases cost little more memory than the pictures.
        if (framedArea > 0) {
            // Measured against the framed area, so borders do not count as waste: 1,000,000 framed
            // pixels may cost at most 1,150,000 pixels of atlas. The guard above skips the case
            // where nothing was placed.
            EXPECT_LE(double(atlasArea), 1.15 * double(framedArea));
        }
    }
}

// The plan is the packing where atlases can be made, whatever this GL allows: the book checker
// plans a page's atlases with it, without a GL.
TEST(TextureAtlasPacking, ThePlanIsThePackingWhereAtlasesCanBeMade) {
    // The 1024 by 768 picture is one that gets no atlas, so the plan must also agree with the
    // packing on what it leaves out.
    const std::vector<Extent> pictures = {{70, 74}, {1024, 768}, {200, 120}, {120, 90}, {600, 600}};
    // Taken before the loop changes the settings, as the reference for all four combinations.
    const TextureAtlas::Layout packed = TextureAtlas::pack(pictures);
    for (const bool npot : {true, false}) {
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(npot ? "any size" : "power-of-two sides") +
                         (enabled ? ", on" : ", off"));
            Texture2D::setNPOTSupported(npot);
            TextureAtlas::setEnabled(enabled);
            const TextureAtlas::Layout plan = TextureAtlas::plan(pictures);
            const TextureAtlas::Layout here = TextureAtlas::pack(pictures);
            // Both settings are static and outlive this test. They are put back before the
            // assertions, because a failing ASSERT returns at once and would leave them changed
            // for later tests.
            Texture2D::setNPOTSupported(true);
            TextureAtlas::setEnabled(true);
            ASSERT_EQ(plan.slots.size(), pictures.size());
            ASSERT_EQ(plan.atlases.size(), packed.atlases.size());
            for (size_t i = 0; i < pictures.size(); ++i) {
                EXPECT_EQ(plan.slots[i].atlas, packed.slots[i].atlas) << "picture " << i;
                EXPECT_EQ(plan.slots[i].x, packed.slots[i].x) << "picture " << i;
                EXPECT_EQ(plan.slots[i].y, packed.slots[i].y) << "picture " << i;
                // Where atlases cannot be made here, every picture keeps a texture of its own.
                if (!npot || !enabled) {
                    EXPECT_EQ(here.slots[i].atlas, -1) << "picture " << i;
                }
            }
            if (!npot || !enabled) {
                EXPECT_TRUE(here.atlases.empty());
            }
        }
    }
}

TEST_F(TextureAtlasTest, APictureDrawsFromItsAtlasAsFromATextureOfItsOwn) {
    auto [own, region, neighbours] = subject(57, 43, 1);
    ASSERT_TRUE(region);
    // A region reports the extent of its picture, not of the atlas, while its GL name is the
    // atlas's own.
    EXPECT_EQ(region->getPixelsWide(), 57);
    EXPECT_EQ(region->getPixelsHigh(), 43);
    EXPECT_EQ(region->getName(), region->getAtlas()->getName());

    struct Case {
        const char* what;
        std::function<void(Sprite*)> place;
    };
    const Case cases[] = {
        {"as it is", [](Sprite* s) { s->setPosition(Point(300.5f, 200.5f)); }},
        {"shrunk", [](Sprite* s) { s->setPosition(Point(300, 200)), s->setScale(0.5f); }},
        {"grown and turned",
         [](Sprite* s) { s->setPosition(Point(400, 300)), s->setScale(5.3f), s->setRotation(33); }},
        {"flipped and stretched",
         [](Sprite* s) {
             s->setPosition(Point(500, 380)), s->setFlipX(true), s->setFlipY(true), s->setScaleX(7.1f);
         }},
        {"a cell of it, grown",
         [](Sprite* s) {
             // The rectangle is given relative to the picture, so drawing from the region must add
             // the picture's place in the atlas to reach the same pixels.
             s->setTextureRect(Rect(10, 7, 20, 15));
             s->setPosition(Point(512, 384)), s->setScale(9.5f), s->setRotation(-12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Image> expected = drawAlone(own.get(), c.place);
        RefPtr<Image> actual = drawAlone(region.get(), c.place);
        ASSERT_TRUE(expected && actual);
        // One step per byte is allowed for rounding of the texture coordinates. The neighbours
        // have strong colours so that any of them bleeding in over an edge shows as a much larger
        // difference.
        EXPECT_LE(largestDifference(*expected, *actual), 1);
    }
}

TEST_F(TextureAtlasTest, SamplingOfItsOwnTakesAPictureOutOfItsAtlas) {
    auto [own, region, neighbours] = subject(31, 29, 2);
    ASSERT_TRUE(region);
    // The reference gets the same nearest-pixel sampling, and gets it before the byte count is
    // taken, so the count below changes only through the region.
    own->setAliasTexParameters();
    const size_t before = Texture2D::getGLBytesInUse();
    region->setAliasTexParameters();
    EXPECT_FALSE(region->isRegion());
    // The picture now has 31 * 29 * 4 = 3596 bytes of its own. Nothing is given back in exchange,
    // because the neighbours still hold the atlas.
    EXPECT_EQ(Texture2D::getGLBytesInUse(), before + 31 * 29 * 4);
    auto place = [](Sprite* s) { s->setPosition(Point(400, 300)), s->setScale(6.5f), s->setRotation(20); };
    RefPtr<Image> expected = drawAlone(own.get(), place);
    RefPtr<Image> actual = drawAlone(region.get(), place);
    EXPECT_LE(largestDifference(*expected, *actual), 1);
    // The neighbours keep the atlas's own sampling.
    for (const auto& n : neighbours)
        EXPECT_TRUE(n->isRegion());
}

TEST_F(TextureAtlasTest, PicturesLeftInAMostlyEmptyAtlasMoveIntoATightOne) {
    auto [own, region, neighbours] = subject(64, 48, 3);
    ASSERT_TRUE(region);
    // A plain pointer that holds no reference, so it does not keep the old atlas alive. It serves
    // only for the comparison below.
    Texture2D* oldAtlas = region->getAtlas();
    auto place = [](Sprite* s) { s->setPosition(Point(512, 384)), s->setScale(4.2f), s->setRotation(71); };
    RefPtr<Image> expected = drawAlone(own.get(), place);

    // With its neighbours the atlas is full enough to stay.
    EXPECT_EQ(
        TextureAtlas::compact({region.get(), neighbours[0].get(), neighbours[1].get(), neighbours[2].get()}),
        0u);
    // Letting go of the neighbours leaves 64 * 48 = 3072 of the 13,872 picture pixels the atlas
    // was packed with, about a fifth, which makes it worth moving.
    neighbours.clear();
    const size_t before = Texture2D::getGLBytesInUse();
    EXPECT_EQ(TextureAtlas::compact({region.get()}), 1u);
    ASSERT_TRUE(region->isRegion());
    EXPECT_NE(region->getAtlas(), oldAtlas);
    EXPECT_LT(Texture2D::getGLBytesInUse(), before) << "the old atlas went with its last picture";
    // With the 64 * 48 * 4 = 12,288 bytes of `own` taken off, what remains may be at most 66 * 50
    // * 4 = 13,200 bytes: the picture with one pixel of border on each side.
    EXPECT_LE(Texture2D::getGLBytesInUse() - own->getPixelsWide() * own->getPixelsHigh() * 4,
              size_t(66 * 50 * 4));
    RefPtr<Image> actual = drawAlone(region.get(), place);
    EXPECT_LE(largestDifference(*expected, *actual), 1);
}

TEST_F(TextureAtlasTest, PicturesComeBackIntoTheirAtlasAfterTheContextIsLost) {
    const std::string folder = scratchFolder("atlas-reload");
    RefPtr<Image> picture = imageFrom(pattern(45, 37, 4), 45, 37);
    ASSERT_TRUE(picture->saveToFile(folder + "p.png", false));
    // The region is built from the decoded file rather than from the pattern in memory, so it
    // starts from the same pixels that a reload will read.
    RefPtr<Image> decoded = makeRef<Image>();
    ASSERT_TRUE(decoded->initWithImageFile(folder + "p.png"));
    std::vector<RefPtr<Texture2D>> neighbours;
    RefPtr<Texture2D> region = regionAmongNeighbours(decoded.get(), neighbours);
    TextureReloadRegistry::getInstance()->setSource(region.get(), PictureSource{folder + "p.png", ""},
                                                    PixelFormat::RGBA8888);
    // With no pixels kept in memory, the picture can only come back by way of its file.
    EXPECT_FALSE(TextureReloadRegistry::getInstance()->keepsPixels(region.get()));
    auto place = [](Sprite* s) { s->setPosition(Point(512, 384)), s->setScale(6), s->setRotation(-40); };
    RefPtr<Image> expected = drawAlone(region.get(), place);

    // The region's name is the atlas's, so deleting it takes the pixels of the neighbours away as
    // well.
    GLuint name = region->getName();
    glDeleteTextures(1, &name);
    // Deleting a bound texture resets its binding inside GL without the state cache hearing of it,
    // so what the cache remembers must be dropped before anything is recreated.
    GLStateCache::invalidate();
    Director::getInstance()->recreateGLResources();
    ASSERT_TRUE(region->isRegion());
    EXPECT_NE(region->getName(), 0u);
    RefPtr<Image> actual = drawAlone(region.get(), place);
    EXPECT_LE(largestDifference(*expected, *actual), 1);
}

} // namespace rendertest
