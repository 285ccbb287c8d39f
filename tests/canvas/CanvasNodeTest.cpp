#include "tests/support/RuntimeTestSupport.h"

#include "engine/actions/ActionInstant.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"
#include "player/actions/ActionFactory.h"
#include "player/book/Book.h"
#include "player/book/LumekoPage.h"
#include "player/canvas/LumekoCanvas.h"
#include "player/document/NodeProperties.h"
#include "player/objects/NodeFactory.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

const Color4B kCover(40, 80, 220, 255);
const Color4B kBeneath(250, 220, 40, 255);

bool near(const Color4B& a, const Color4B& b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

class CanvasNodeTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        folder = scratchFolder("canvas-node");
        ASSERT_TRUE(writePng(folder + "cover.png", 60, 40, kCover.r, kCover.g, kCover.b));
        ASSERT_TRUE(writePng(folder + "beneath.png", 90, 50, kBeneath.r, kBeneath.g, kBeneath.b));
        FileUtils::getInstance()->setResourceDirectory(folder);
        Book::sharedBook()->setResourceType(0);
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(0, false, 2, 0, PageOrientationLockUnspecified, 2));
    }
    void TearDown() override {
        page = nullptr;
        TextureCache::getInstance()->removeAllTextures();
        RuntimeTest::TearDown();
    }
    NodeProperties& element(int subtype) {
        records.push_back(std::make_unique<NodeProperties>());
        NodeProperties& r = *records.back();
        r.type = NodeTypeCanvas;
        r.canvasSubtype = subtype;
        r.tag = 10 + int(records.size());
        r.location = Point(300, 200);
        r.anchor = Point(0.5f, 0.5f);
        return r;
    }
    LumekoCanvas* build(NodeProperties& r) {
        return dynamic_cast<LumekoCanvas*>(NodeFactory::nodeWithProperties(page.get(), &r, nullptr));
    }
    bool logged(const std::string& message) const {
        for (const auto& call : host.calls())
            if (call.name == "printDebugLog" && call.args[1] == message) return true;
        return false;
    }
    // A canvas kind built for `target` from a record of the test.
    FiniteTimeAction* canvasAction(LumekoObject* target, int type) {
        ActionProperties* r = action(type, 30);
        return ActionFactory::distinguishActionType(target, r, nullptr);
    }
    static void runAt(FiniteTimeAction* instant) {
        ASSERT_NE(instant, nullptr);
        static_cast<ActionInstant*>(instant)->update(1);
    }

    std::string folder;
    RefPtr<LumekoPage> page;
    std::vector<std::unique_ptr<NodeProperties>> records;
};

// The picture beneath sizes the canvas (scaled as the element), else the first picture, else the
// element's own size; with none of them the element is left out instead of making a canvas of
// nothing.
TEST_F(CanvasNodeTest, TheCanvasTakesItsSizeFromItsPicturesOrItsElement) {
    struct Case {
        const char* name;
        const char* foreground;
        const char* beneath;
        Size origin;
        Size expected;
    };
    const Case cases[] = {
        {"the picture beneath wins", "cover.png", "beneath.png", Size(10, 10), Size(180, 100)},
        {"the first picture alone", "cover.png", nullptr, Size(10, 10), Size(120, 80)},
        {"a picture that is not found", "none.png", nullptr, Size(300, 150), Size(300, 150)},
        {"no picture: the element's size", nullptr, nullptr, Size(300.7f, 150.2f), Size(300, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeProperties& r = element(1);
        r.scaleX = r.scaleY = 2;
        r.foregroundImage = PropertyText(c.foreground);
        r.filePath = PropertyText(c.beneath);
        r.originSize = c.origin;
        LumekoCanvas* canvas = build(r);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->getCanvasSize(), c.expected);
        EXPECT_EQ(canvas->getForegroundTexture()->getTexture()->getContentSize(), c.expected);
        EXPECT_EQ(canvas->node(), canvas->getBackgroundTexture());
        EXPECT_EQ(canvas->node()->getTag(), r.tag);
        // Authored centre (300, 200) from the top-left of the 768-high window.
        EXPECT_EQ(canvas->node()->getPosition(), Point(300, 568));
    }
    NodeProperties& nothing = element(1);
    EXPECT_EQ(build(nothing), nullptr);
    EXPECT_TRUE(
        logged("canvas element " + std::to_string(nothing.tag) + " left out: it has no picture and no size"));
}

// Brush sizes of the element: 0 stands for 12 and 24; a scratch canvas shows its own picture over
// the one beneath and takes it off with a transparent brush, whatever brush colour it names.
TEST_F(CanvasNodeTest, ScratchCanvasesShowTheirPictureAndEraseIt) {
    NodeProperties& paint = element(1);
    paint.originSize = Size(100, 100);
    paint.brushColor = Color4F(1, 0, 0, 1);
    LumekoCanvas* canvas = build(paint);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getBrushSizeMin(), 12.0f);
    EXPECT_EQ(canvas->getBrushSizeMax(), 24.0f);
    EXPECT_EQ(canvas->getBrushColor(), Color4F(1, 0, 0, 1));

    NodeProperties& scratch = element(2);
    scratch.filePath = PropertyText("cover.png");
    scratch.backgroundImage = PropertyText("beneath.png");
    scratch.brushColor = Color4F(1, 0, 0, 1);
    canvas = build(scratch);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getBrushColor(), Color4F(0, 0, 0, 0));
    EXPECT_EQ(canvas->getCanvasSize(), Size(90, 50));
    RefPtr<Image> picture = canvas->newImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(near(picture->getPixel(45, 25), kCover)) << "the cover, centred";
    EXPECT_TRUE(near(picture->getPixel(2, 25), kBeneath)) << "beneath, where the cover does not reach";
}

// The canvas kinds call the canvas when the runner reaches them, build nothing for other objects,
// and own the canvas until they have run or are dropped: an action stopped before it runs keeps
// nothing alive.
TEST_F(CanvasNodeTest, CanvasKindsActOnCanvasesOnlyAndOwnWhatTheyNeed) {
    NodeProperties& r = element(1);
    r.originSize = Size(40, 30);
    RefPtr<LumekoCanvas> canvas = build(r);
    ASSERT_NE(canvas, nullptr);
    endFrame();
    const uint32_t owners = canvas->getReferenceCount();

    RefPtr<LumekoSprite> image = LumekoSprite::create();
    dressSprite(image.get(), 99, 20, 20, NodeTypeImage);
    for (int type = ActionTypeSetBackgroundColor; type <= ActionTypeSave; ++type)
        EXPECT_EQ(canvasAction(image.get(), type), nullptr) << type;

    {
        RefPtr<FiniteTimeAction> pending = canvasAction(canvas.get(), ActionTypeErase);
        ASSERT_NE(pending, nullptr);
        endFrame();
        EXPECT_EQ(canvas->getReferenceCount(), owners + 1);
    }
    EXPECT_EQ(canvas->getReferenceCount(), owners) << "a dropped action lets the canvas go";

    // A set-brush-size with minimum 0 and maximum 20 changes only the maximum.
    canvas->setBrushSizeMin(3);
    ActionProperties* sizes = action(ActionTypeSetBrushSize, 30);
    sizes->brushSizeMin = 0;
    sizes->brushSizeMax = 20;
    runAt(ActionFactory::distinguishActionType(canvas.get(), sizes, nullptr));
    EXPECT_EQ(canvas->getBrushSizeMin(), 3.0f);
    EXPECT_EQ(canvas->getBrushSizeMax(), 20.0f);

    ActionProperties* colour = action(ActionTypeSetBrushColor, 30);
    colour->brushColor = Color4F(0, 1, 0, 1);
    runAt(ActionFactory::distinguishActionType(canvas.get(), colour, nullptr));
    EXPECT_EQ(canvas->getBrushColor(), Color4F(0, 1, 0, 1));

    ActionProperties* beneath = action(ActionTypeSetBackgroundImage, 30);
    beneath->backgroundImage = PropertyText("beneath.png");
    runAt(ActionFactory::distinguishActionType(canvas.get(), beneath, nullptr));
    EXPECT_NE(canvas->getBackgroundImage(), nullptr);
    // Without a picture the background picture goes.
    runAt(ActionFactory::distinguishActionType(canvas.get(), action(ActionTypeSetBackgroundImage, 30),
                                               nullptr));
    EXPECT_EQ(canvas->getBackgroundImage(), nullptr);
    EXPECT_TRUE(near(canvas->newImage()->getPixel(20, 15), Color4B(255, 255, 255, 255)));
}

// A finger that went down elsewhere may move over the canvas: its state is made then, it counts
// as not drawing, and its stroke starts where it came from.
TEST_F(CanvasNodeTest, AFingerThatWentDownElsewhereStartsItsStrokeWhenItComesIn) {
    NodeProperties& r = element(1);
    r.originSize = Size(200, 100);
    LumekoCanvas* canvas = build(r);
    ASSERT_NE(canvas, nullptr);
    canvas->setBrushSizeMin(8);
    // The canvas spans x 200..400 and y 518..618 of the window.
    RefPtr<Touch> touch = makeRef<Touch>(5);
    touch->setTouchStart(Point(100, 560), sameInGL);
    touch->setTouchMove(Point(150, 560), sameInGL);
    canvas->touchMoved(touch.get());
    canvas->touchEnded(touch.get());
    EXPECT_FALSE(canvas->hasTouchesDown());
    touch->setTouchMove(Point(250, 560), sameInGL);
    canvas->touchMoved(touch.get());
    Clock::shared().advance(0.1);
    touch->setTouchMove(Point(300, 560), sameInGL);
    canvas->touchMoved(touch.get());
    EXPECT_TRUE(canvas->hasTouchesDown());
    canvas->touchEnded(touch.get());
    EXPECT_FALSE(canvas->hasTouchesDown());
    RefPtr<Image> picture = canvas->newImage();
    ASSERT_NE(picture, nullptr);
    // Ink from the edge it came in at to where it lifted, top row first.
    for (int x : {2, 60, 95})
        EXPECT_TRUE(near(picture->getPixel(x, 58), Color4B(0, 0, 0, 255))) << x;
    EXPECT_TRUE(near(picture->getPixel(150, 58), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(near(picture->getPixel(60, 20), Color4B(255, 255, 255, 255)));
}

} // namespace
