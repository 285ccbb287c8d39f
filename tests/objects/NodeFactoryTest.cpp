/*
 * Checks how the node and page factories turn document records into scene objects, and what they
 * do with records they cannot use. The fixture writes real PNG files to a scratch folder, makes
 * that folder the resource directory and builds one page for the elements to sit on. A test then
 * fills a NodeProperties record, passes it to the factory and inspects the object or null that
 * comes back. Effects that leave the scene, such as log lines, orientation locks and video
 * playback, are read from the calls recorded by the host. The resource directory, the book's
 * resource type and the texture cache are shared singletons, so setup, teardown and some tests
 * reset them.
 */
#include "tests/support/RuntimeTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageFactory.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/media/LumekoVideo.h"
#include "player/objects/LumekoSensor.h"
#include "player/objects/NodeFactory.h"
#include "tests/support/FailingAllocations.h"

#include <cstdlib>

using namespace engine;

namespace {
class NodeFactoryTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // File names are appended straight to this path, so it has to end with a separator.
        folder = scratchFolder("node-factory");
        // The two sizes are what later expectations count on: 60 x 40 for a plain picture, and 400
        // x 200 for a sheet that divides evenly into 4 x 2 cells of 100 pixels.
        ASSERT_TRUE(writePng(folder + "a.png", 60, 40, 255, 0, 0));
        ASSERT_TRUE(writePng(folder + "sheet.png", 400, 200, 0, 255, 0));
        FileUtils::getInstance()->setResourceDirectory(folder);
        // The archive test switches the shared book to types 1 and 2; setting 0 here makes each
        // test start from plain files in the folder.
        Book::sharedBook()->setResourceType(0);
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(0, false, 2, 0, lock, 2));
    }
    void TearDown() override {
        // The page is let go before the texture cache is emptied and before the base fixture tears
        // down, so that this reference does not outlive the runtime it was made in.
        page = nullptr;
        TextureCache::getInstance()->removeAllTextures();
        RuntimeTest::TearDown();
    }
    // Makes a record that stays alive until the fixture is destroyed and returns it for the test
    // to adjust. Tags follow the number of records, so the first is 11 and the second 12, which
    // lets a log line be matched to its element. A null file is passed for elements that have no
    // picture.
    NodeProperties& element(int type, const char* file) {
        records.push_back(std::make_unique<NodeProperties>());
        NodeProperties& r = *records.back();
        r.type = type;
        r.filePath = PropertyText(file);
        r.tag = 10 + int(records.size());
        r.opacity = 1;
        return r;
    }
    // Needs an exact match of both tag and message. It indexes two arguments without checking
    // their number, so it relies on printDebugLog being recorded with at least two.
    bool logged(const std::string& tag, const std::string& message) const {
        for (const auto& call : host.calls())
            if (call.name == "printDebugLog" && call.args[0] == tag && call.args[1] == message) return true;
        return false;
    }

    // Looser than logged(): the words may stand anywhere in the message and the tag is ignored,
    // for cases where more than one component may be the one reporting.
    bool loggedContaining(const std::string& words) const {
        for (const auto& call : host.calls())
            if (call.name == "printDebugLog" && call.args[1].find(words) != std::string::npos) return true;
        return false;
    }

    // Handed to the page in SetUp. Unspecified is the value under which the factory may ask the
    // host for an orientation lock; the float action test builds other pages with explicit values.
    int lock = PageOrientationLockUnspecified;
    std::string folder;
    RefPtr<LumekoPage> page;
    // Each record is allocated on its own, so a reference returned by element() stays valid when a
    // later call makes the vector grow.
    std::vector<std::unique_ptr<NodeProperties>> records;
};
} // namespace

TEST(NodeFactoryOpacity, DocumentOpacityBecomesAByte) {
    // Fractions are cut, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives 63.
    // Values above 1 stop at 255. Very small opacities are special: 0.001 is expected as 2
    // although 0.255 would cut to 0, while 0.0005 does give 0.
    const std::pair<float, int> cases[] = {{0.5f, 127}, {0.001f, 2}, {0.0005f, 0}, {1.7f, 255},
                                           {1.0f, 255}, {0.0f, 0},   {0.25f, 63}};
    for (auto [opacity, byte] : cases)
        EXPECT_EQ(NodeFactory::opacityByte(opacity), byte) << opacity;
}

TEST(NodeFactoryVideo, VideoFrameFollowsTheViewport) {
    // Positions and sizes scale by viewport over window, and the viewport origin is added to the
    // position. Vertically the factor is 648 / 768, so y = 60 + 384 * 648 / 768 = 384 and the
    // height is 324; horizontally the factor is 1.
    Rect frame =
        NodeFactory::videoFrameRect(Rect(0, 60, 1024, 648), Size(1024, 768), Point(512, 384), Size(512, 384));
    EXPECT_EQ(frame, Rect(512, 384, 512, 324));
    // A viewport origin below 0 counts as 0; every value is cut to a whole number.
    frame =
        NodeFactory::videoFrameRect(Rect(-10, -5, 1000, 700), Size(1024, 768), Point(100, 100), Size(33, 33));
    // With the origin taken as 0, x = 100 * 1000 / 1024 = 97.7 and y = 100 * 700 / 768 = 91.1, cut
    // to 97 and 91. The size 33 becomes 32.2 by 30.1, cut to 32 by 30.
    EXPECT_EQ(frame, Rect(97, 91, 32, 30));
    // Far off the screen a frame keeps its side of it, within the range of the host's int frame;
    // what is not a number (nothing on a window of no size) is 0.
    const struct {
        Size window;
        Point location;
        Size size;
        Rect expected;
    } far[] = {
        {Size(1024, 768), Point(2.2e9f, -3e38f), Size(1, 1), Rect(1e9f, -1e9f, 1, 1)},
        {Size(1024, 768), Point(3e38f, 100), Size(3e38f, 2), Rect(1e9f, 100, 1e9f, 2)},
        {Size(0, 0), Point(0, 0), Size(0, 0), Rect(0, 0, 0, 0)},
    };
    // Viewport and window are equal in the first two cases, so the scale is 1 and just the limit
    // of 1e9 in either direction changes the values. The last case divides by a window of zero.
    for (const auto& c : far) {
        frame = NodeFactory::videoFrameRect(Rect(0, 0, 1024, 768), c.window, c.location, c.size);
        EXPECT_EQ(frame, c.expected) << c.location.x << "," << c.location.y;
    }
}

TEST_F(NodeFactoryTest, ImageElementGetsItsPictureTransformAndAuthoredPlace) {
    NodeProperties& r = element(NodeTypeImage, "a.png");
    r.location = Point(200, 100);
    r.scaleX = r.scaleY = 2;
    r.rotation = 30;
    r.flipX = true;
    r.opacity = 0.5f;
    r.z = 3;
    r.layer = 1;
    r.touchOnTransparent = true;
    LumekoObject* object = NodeFactory::nodeWithProperties(page.get(), &r, nullptr);
    auto* sprite = dynamic_cast<LumekoSprite*>(object);
    ASSERT_NE(sprite, nullptr);
    Sprite* node = sprite->getSprite();
    EXPECT_EQ(node->getTextureRect().size, Size(60, 40));
    EXPECT_EQ(node->getTag(), r.tag);
    EXPECT_TRUE(node->isFlipX());
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getRotation(), 30);
    EXPECT_EQ(node->getOpacity(), 127);
    // The authored y runs down from the top of the window while the engine's runs up, hence the
    // subtraction. The sprite's scale of 2 does not move its centre.
    EXPECT_EQ(node->getPosition(), Point(200, kWindowHeight - 100));
    EXPECT_TRUE(sprite->getPixelHitTest());
    EXPECT_EQ(sprite->getZdepth(), 3);
    EXPECT_EQ(sprite->getLayer(), 1);
    EXPECT_EQ(sprite->getFileName(), "a.png");
    EXPECT_EQ(sprite->getPage(), page.get());
}

TEST_F(NodeFactoryTest, MissingOrUndecodablePictureLeavesTheElementOut) {
    // This file exists but cannot be decoded, whereas missing.png is never written. Both must end
    // in the same null result and the same warning.
    std::FILE* junk = std::fopen((folder + "junk.png").c_str(), "wb");
    std::fputs("not a picture", junk);
    std::fclose(junk);
    for (const char* name : {"missing.png", "junk.png"}) {
        NodeProperties& r = element(NodeTypeImage, name);
        EXPECT_EQ(NodeFactory::nodeWithProperties(page.get(), &r, nullptr), nullptr);
        EXPECT_TRUE(
            logged("NodeFactory", std::string("!! Warning - not found sprite from file name : ") + name));
    }
}

TEST_F(NodeFactoryTest, SpriteSheetShowsItsFirstFrame) {
    NodeProperties& r = element(NodeTypeAnimatedSprite, "sheet.png");
    r.columns = 4;
    r.rows = 2;
    auto* sprite = dynamic_cast<LumekoSprite*>(NodeFactory::nodeWithProperties(page.get(), &r, nullptr));
    ASSERT_NE(sprite, nullptr);
    // 400 / 4 and 200 / 2 give cells of 100 x 100, and the first one starts at the texture's
    // origin.
    EXPECT_EQ(sprite->getSprite()->getTextureRect(), Rect(0, 0, 100, 100));
    EXPECT_EQ(sprite->getColumns(), 4);
    EXPECT_EQ(sprite->getRows(), 2);
    // Without columns the whole picture shows.
    NodeProperties& single = element(NodeTypeAnimatedSprite, "sheet.png");
    sprite = dynamic_cast<LumekoSprite*>(NodeFactory::nodeWithProperties(page.get(), &single, nullptr));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSprite()->getTextureRect().size, Size(400, 200));
}

// The resource directory here runs through the archive's name. The factory has to split it into
// the path of the archive and the entry inside it: folder + "b.zip/book/" with "a.png" gives the
// archive folder + "b.zip" and the entry "book/a.png".
TEST_F(NodeFactoryTest, ArchiveBookPicturesAreReadFromTheArchiveAndCachedByEntry) {
    struct Case {
        const char* name;
        int kind;
        const char* archive;
        bool saysZip; // only the zip book writes the extra "ZIP" line
    };
    const Case cases[] = {
        {"zip file", 2, "b.zip", true},
        {"expansion file", 1, "main.3.org.example.obb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the cache key "book/a.png". Without this, the second archive could be
        // answered from the first one's texture and never be opened.
        TextureCache::getInstance()->removeAllTextures();
        // Drops the "ZIP" line logged for the first case, which would otherwise make the check for
        // the expansion file fail.
        host.clearCalls();
        // An expansion file is a zip archive under its own name.
        std::string command = "cd '" + folder +
                              "' && mkdir -p book && cp a.png book/a.png && rm -f t.zip && " +
                              "zip -q t.zip book/a.png && mv t.zip '" + c.archive + "'";
        // The command needs a shell with the zip tool; if it fails, the test stops here and does
        // not go on to report misleading lookup errors.
        ASSERT_EQ(std::system(command.c_str()), 0);
        Book::sharedBook()->setResourceType(c.kind);
        FileUtils::getInstance()->setResourceDirectory(folder + c.archive + "/book/");
        Sprite* sprite = NodeFactory::getSpriteWithFileName("a.png");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTextureRect().size, Size(60, 40));
        // The cache key is the entry's path within the archive, not the full path on disk.
        EXPECT_NE(TextureCache::getInstance()->textureForKey("book/a.png"), nullptr);
        EXPECT_EQ(logged("NODEFACTORY", "ZIP"), c.saysZip);
        EXPECT_TRUE(logged("zip file path", folder + c.archive));
        EXPECT_TRUE(logged("file name", "book/a.png"));
        // The second lookup reuses the cached texture.
        Sprite* again = NodeFactory::getSpriteWithFileName("a.png");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getTexture(), sprite->getTexture());
        // The archive opens but holds no such entry, so the result is null.
        EXPECT_EQ(NodeFactory::getSpriteWithFileName("b.png"), nullptr);
    }
    // A folder path without the archive's own extension names no archive.
    Book::sharedBook()->setResourceType(1);
    // b.zip is still on disk from the first case, but type 1 goes with the .obb name, so it must
    // not be picked up.
    FileUtils::getInstance()->setResourceDirectory(folder + "b.zip/book/");
    // The lookup must not succeed through a texture left under "book/a.png" by the loop above.
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(NodeFactory::getSpriteWithFileName("a.png"), nullptr);
}

TEST_F(NodeFactoryTest, TextIsABlackLabelOfTheElementsSize) {
    NodeProperties& r = element(NodeTypeText, nullptr);
    r.text = PropertyText("Hello");
    r.fontSize = 24;
    r.originSize = Size(200, 60);
    r.textAlignment = 2;
    auto* sprite = dynamic_cast<LumekoSprite*>(NodeFactory::nodeWithProperties(page.get(), &r, nullptr));
    ASSERT_NE(sprite, nullptr);
    // The label is reached through node() and a cast, since the object's visible node is a
    // LabelTTF here and not a picture.
    auto* label = dynamic_cast<LabelTTF*>(sprite->node());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_EQ(label->getDimensions(), Size(200, 60));
    EXPECT_EQ(label->getColor(), Color3B(0, 0, 0));
}

TEST_F(NodeFactoryTest, CanvasWithoutSubtypeIsASensorAtItsLayerAndDepth) {
    NodeProperties& r = element(NodeTypeCanvas, nullptr);
    r.originSize = Size(80, 40);
    r.location = Point(30, 20);
    r.layer = 1;
    r.z = 6;
    auto* sensor = dynamic_cast<LumekoSensor*>(NodeFactory::nodeWithProperties(page.get(), &r, nullptr));
    ASSERT_NE(sensor, nullptr);
    LayerColor* layer = sensor->getSensorLayer();
    EXPECT_EQ(layer->getContentSize(), Size(80, 40));
    EXPECT_EQ(layer->getPosition(), Point(30, 20)); // as written, no conversion
    EXPECT_EQ(layer->getColor(), Color3B(0, 0, 255));
    EXPECT_EQ(sensor->getLayer(), 1);
    EXPECT_EQ(sensor->getZdepth(), 6);
    // A scratch subtype makes a canvas; with no picture and no size it is left out.
    NodeProperties& canvas = element(NodeTypeImage, nullptr);
    // The subtype outranks the record's type: the factory rewrites NodeTypeImage to NodeTypeCanvas
    // in the record itself, even though it then returns null. Callers therefore cannot count on
    // the record being left unchanged.
    canvas.canvasSubtype = 2;
    EXPECT_EQ(NodeFactory::nodeWithProperties(page.get(), &canvas, nullptr), nullptr);
    EXPECT_EQ(canvas.type, NodeTypeCanvas);
    // A type the factory does not build gives null in the same way as an element left out.
    NodeProperties& unknown = element(3, nullptr);
    EXPECT_EQ(NodeFactory::nodeWithProperties(page.get(), &unknown, nullptr), nullptr);
}

// The record carries a float and a swing action, yet the host must get a single lock request. A
// page with an explicit lock setting, on or off, has already decided, so no request is made for
// it.
TEST_F(NodeFactoryTest, FloatActionLocksTheOrientationOnceWhenTheLockIsUnspecified) {
    NodeProperties& r = element(NodeTypeImage, "a.png");
    r.actions.push_back(new ActionProperties());
    r.actions[0]->type = ActionTypeFloat;
    r.actions.push_back(new ActionProperties());
    r.actions[1]->type = ActionTypeSwing;
    ASSERT_NE(NodeFactory::nodeWithProperties(page.get(), &r, nullptr), nullptr);
    EXPECT_EQ(host.count("setScreenOrientationLock"), 1);
    EXPECT_EQ(host.last("setScreenOrientationLock")->args[0], "true");

    // The same record is reused, so the page's lock value is what makes the difference.
    for (int explicitLock : {PageOrientationNotLocked, PageOrientationLocked}) {
        host.clearCalls();
        RefPtr<LumekoPage> other = RefPtr<LumekoPage>::adopt(new LumekoPage(1, false, 2, 0, explicitLock, 1));
        ASSERT_NE(NodeFactory::nodeWithProperties(other.get(), &r, nullptr), nullptr);
        EXPECT_EQ(host.count("setScreenOrientationLock"), 0) << explicitLock;
    }
}

TEST_F(NodeFactoryTest, VideoElementIsHandedToTheHostAndNotAddedToThePage) {
    PageProperties record;
    record.type = PageTypeNormal;
    record.layerCount = 1;
    auto video = std::make_unique<NodeProperties>();
    video->type = NodeTypeVideo;
    video->filePath = PropertyText("clip.mp4");
    video->location = Point(512, 384);
    video->originSize = Size(512, 384);
    video->autoPlay = true;
    record.objects.push_back(std::move(video));
    auto picture = std::make_unique<NodeProperties>();
    picture->type = NodeTypeImage;
    picture->filePath = PropertyText("a.png");
    picture->opacity = 1;
    record.objects.push_back(std::move(picture));
    record.backgroundMusicPath = PropertyText("/music/loop.ogg");
    record.loopBackgroundMusic = true;

    // The video goes to the host and the picture to the page, so the object list ends up with one
    // entry while hasVideo() still tells that a video belongs to the page.
    LumekoPage* built = PageFactory::pageWithProperties(2, &record);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->hasVideo());
    ASSERT_NE(built->objectList(LumekoPage::kAllObjects), nullptr);
    EXPECT_EQ(built->objectList(LumekoPage::kAllObjects)->size(), 1u);
    // The music path is kept as written and not joined to the resource folder, unlike the clip's
    // path in the host call below.
    EXPECT_EQ(built->getBackgroundMusicPath(), "/music/loop.ogg");
    EXPECT_TRUE(built->getLoopBackgroundMusic());
    const RecordingHostBackend::Call* ready = host.last("readyForPlayVideo");
    ASSERT_NE(ready, nullptr);
    // The offscreen view shows the 1024 x 768 design area 1:1.
    EXPECT_EQ(ready->args,
              (std::vector<std::string>{folder + "clip.mp4", "512", "384", "512", "384", "true", "false"}));
}

// A grid whose cells would be smaller than a pixel, or more than an animation may play, is refused:
// the sheet shows whole, without a grid, so that no animation cuts millions of frames from it.
TEST_F(NodeFactoryTest, GridsThatMakeNoSenseShowTheSheetWhole) {
    struct Case {
        int columns, rows;
        Size shown;
        const char* fault; // null: the grid is kept
    };
    // Cell sizes are cut to whole pixels: 200 / 99 rows gives 2. A cell below one pixel comes from
    // 400 / 401 or 200 / 201. The 200 x 100 grid has usable 2 x 2 cells but makes 20000 of them,
    // over the limit of 9999.
    const Case cases[] = {
        {4, 2, Size(100, 100), nullptr},
        {100, 99, Size(4, 2), nullptr}, // 9900 cells of 4 x 2 pixels
        {401, 1, Size(400, 200), "cells smaller than a pixel"},
        {1, 201, Size(400, 200), "cells smaller than a pixel"},
        {200, 100, Size(400, 200), "more cells than an animation may play (9999)"},
        {-4, 2, Size(400, 200), "a negative number of cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        host.clearCalls();
        NodeProperties& r = element(NodeTypeAnimatedSprite, "sheet.png");
        r.columns = c.columns;
        r.rows = c.rows;
        auto* sprite = dynamic_cast<LumekoSprite*>(NodeFactory::nodeWithProperties(page.get(), &r, nullptr));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getSprite()->getTextureRect(), Rect(Point(0, 0), c.shown));
        // A refused grid is reported as 0 x 0, so code that reads it back sees a sprite without a
        // grid.
        EXPECT_EQ(sprite->getColumns(), c.fault ? 0 : c.columns);
        EXPECT_EQ(sprite->getRows(), c.fault ? 0 : c.rows);
        if (c.fault) {
            EXPECT_TRUE(logged("NodeFactory", "element " + std::to_string(r.tag) +
                                                  ": the sheet sheet.png of 400 x 200 pixels cut into " +
                                                  std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                                                  " cells has " + c.fault + "; shown whole"));
        }
    }
}

// Each allocation of building a page of two pictures and a sheet, made in turn the one that fails:
// the element or the page is left out with a log line, and nothing escapes.
TEST_F(NodeFactoryTest, MemoryThatRunsOutLeavesTheElementOrThePageOut) {
    PageProperties record;
    record.type = PageTypeNormal;
    record.layerCount = 1;
    for (int tag = 1; tag <= 3; ++tag) {
        record.objects.push_back(std::make_unique<NodeProperties>());
        NodeProperties& r = *record.objects.back();
        r.type = tag == 2 ? NodeTypeAnimatedSprite : NodeTypeImage;
        r.filePath = PropertyText(tag == 2 ? "sheet.png" : "a.png");
        r.tag = tag;
        r.opacity = 1;
        // Just the sheet gets a grid, 2 x 2 cells of 200 x 100 pixels, so that the allocations of
        // cutting a frame are covered too.
        r.columns = r.rows = tag == 2 ? 2 : 0;
    }
    auto build = [&] { return PageFactory::pageWithProperties(0, &record); };
    // A first run without failures finds how many allocations there are to fail, so the loop
    // adapts when the factories change.
    const long total = FailingAllocations::countAllocations(build);
    // Guards against a count so small that the loop below would prove next to nothing.
    ASSERT_GT(total, 10);
    for (long k = 0; k < total; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(total));
        host.clearCalls();
        // Armed last, after the trace text and the cleared call list, so that the failure falls
        // inside the build and not in the test's own work.
        FailingAllocations::failAfter(k);
        LumekoPage* built = build();
        // Switched off before anything is checked, because the expectations build strings and need
        // memory themselves.
        FailingAllocations::failAfter(-1);
        if (!built) {
            EXPECT_TRUE(logged("PageFactory", "page 0 not built: out of memory"));
            continue;
        }
        const auto* objects = built->objectList(LumekoPage::kAllObjects);
        // The list can be null when no element was built, which counts as 0 shown. If all 3 are
        // there, no log line is required.
        const size_t shown = objects ? objects->size() : 0;
        // Whichever layer met the failure said so: the factories, or the picture decoder.
        if (shown < 3) {
            EXPECT_TRUE(loggedContaining("out of memory")) << shown << " of 3 elements built";
        }
    }
}
