// The demo-like scene drawn under each design-resolution policy on a frame of the other aspect
// ratio (design 768 x 1024 portrait, frame 1024 x 768 landscape), checked pixel by pixel.
#include "RenderFixture.h"

#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace rendertest {

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kYellow(255, 255, 0, 255);

// 64 x 32: left half green, right half blue.
std::vector<uint8_t> halves() {
    std::vector<uint8_t> px(64 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Color4B c = x < 32 ? kGreen : kBlue;
            uint8_t* p = &px[size_t(y * 64 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    }
    return px;
}

// A sheet of four 16 x 16 cells: green, blue, yellow, white.
std::vector<uint8_t> sheet() {
    const Color4B cells[4] = {kGreen, kBlue, kYellow, kWhite};
    std::vector<uint8_t> px(64 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Cells are 16 wide, so x = 32 to 47 gives index 2, yellow.
            const Color4B c = cells[x / 16];
            uint8_t* p = &px[size_t(y * 64 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    }
    return px;
}

// What the view must report for one policy. The viewport is in frame pixels, the visible size and
// origin in design points.
struct PolicyCase {
    const char* name;
    int policy;
    float scaleX, scaleY;
    Rect viewPort;
    Size visibleSize;
    Point visibleOrigin;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PolicyCase. A failure then prints the case's name instead of its raw bytes.
void PrintTo(const PolicyCase& c, std::ostream* out) {
    *out << c.name;
}

// The axis scales are 1024 / 768 = 1.333 and 768 / 1024 = 0.75. Fill takes the larger for both:
// the design becomes 1365.333 pixels high, 576 points of it are visible, and they start at (1024 -
// 576) / 2 = 224. Fit takes the smaller: 576 pixels wide, with borders of 224 on each side.
const PolicyCase kPolicies[] = {
    {"stretch", kResolutionExactFit, 1024.0f / 768, 0.75f, Rect(0, 0, 1024, 768), Size(768, 1024),
     Point(0, 0)},
    {"fill", kResolutionNoBorder, 1024.0f / 768, 1024.0f / 768,
     Rect(0, (768 - 1365.333f) / 2, 1024, 1365.333f), Size(768, 576), Point(0, 224)},
    {"fit", kResolutionShowAll, 0.75f, 0.75f, Rect(224, 0, 576, 768), Size(768, 1024), Point(0, 0)},
};

class ScenePixelTest : public RenderTest, public ::testing::WithParamInterface<PolicyCase> {
  protected:
    // Apart from the background, every node lies between y = 300 and y = 732. Fill shows only y =
    // 224 to 800, so the same probes work under all the policies.
    void buildScene() {
        Director* director = Director::getInstance();
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(kRed));

        // These references end with this method, before the frame is drawn, so the drawing relies
        // on the nodes keeping their textures alive.
        RefPtr<Texture2D> halvesTexture = textureFrom(halves(), 64, 32);
        RefPtr<Texture2D> whiteTexture = textureFrom(solid(32, 32, kWhite), 32, 32);
        RefPtr<Texture2D> sheetTexture = textureFrom(sheet(), 64, 16);

        Sprite* flipped = Sprite::createWithTexture(halvesTexture.get());
        flipped->setPosition(200, 700);
        flipped->setFlipX(true);
        scene->addChild(flipped);

        Sprite* turned = Sprite::createWithTexture(halvesTexture.get());
        turned->setPosition(400, 700);
        turned->setRotation(90);
        scene->addChild(turned);

        Sprite* faded = Sprite::createWithTexture(whiteTexture.get());
        faded->setPosition(600, 700);
        faded->setOpacity(128);
        scene->addChild(faded);

        Sprite* tinted = Sprite::createWithTexture(whiteTexture.get());
        // The square covers x 100 to 132 and y 500 to 532. With a centred anchor it would cover 84
        // to 116 and 484 to 516, and the two probes just outside the corner would come out blue.
        tinted->setAnchorPoint(Point(0, 0));
        tinted->setPosition(100, 500);
        tinted->setColor(Color3B(0, 0, 255));
        scene->addChild(tinted);

        SpriteFrame* frame = SpriteFrame::create(sheetTexture.get(), Rect(32, 0, 16, 16));
        Sprite* cell = Sprite::createWithSpriteFrame(frame);
        cell->setPosition(300, 500);
        cell->setScale(2);
        scene->addChild(cell);

        m_label = LabelTTF::create("Wrapped words in a centred label", "DejaVu Sans", 24, Size(160, 120),
                                   TextAlignment::Center);
        ASSERT_NE(m_label, nullptr);
        m_label->setAnchorPoint(Point(0, 0));
        m_label->setPosition(400, 300);
        scene->addChild(m_label);

        director->runWithScene(scene);
    }

    LabelTTF* m_label = nullptr;
};

} // namespace

TEST_P(ScenePixelTest, DrawsEveryKindOfNodeWhereThePolicyPutsIt) {
    const PolicyCase& c = GetParam();
    // Set before the scene is built, and in the test instead of SetUp, because the policy is the
    // parameter.
    m_view->setDesignResolutionSize(768, 1024, c.policy);
    EXPECT_NEAR(m_view->getScaleX(), c.scaleX, 1e-3);
    EXPECT_NEAR(m_view->getScaleY(), c.scaleY, 1e-3);
    EXPECT_NEAR(m_view->getViewPortRect().origin.x, c.viewPort.origin.x, 0.5);
    EXPECT_NEAR(m_view->getViewPortRect().origin.y, c.viewPort.origin.y, 0.5);
    EXPECT_NEAR(m_view->getViewPortRect().size.width, c.viewPort.size.width, 0.5);
    EXPECT_NEAR(m_view->getViewPortRect().size.height, c.viewPort.size.height, 0.5);
    EXPECT_NEAR(m_view->getVisibleSize().width, c.visibleSize.width, 0.5);
    EXPECT_NEAR(m_view->getVisibleSize().height, c.visibleSize.height, 0.5);
    EXPECT_NEAR(m_view->getVisibleOrigin().x, c.visibleOrigin.x, 0.5);
    EXPECT_NEAR(m_view->getVisibleOrigin().y, c.visibleOrigin.y, 0.5);
    // The window size is the design size under every policy, even where fill shows only part of
    // it.
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(768, 1024));

    buildScene();
    RefPtr<Image> frame = renderFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->getWidth(), 1024);
    ASSERT_EQ(frame->getHeight(), 768);
    const Image& img = *frame;
    const GLView& view = *m_view;

    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(50, 400)), kRed)) << "background";
    // Flipped on x: the blue half shows on the left.
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(184, 700)), kBlue)) << "flip x, left";
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(216, 700)), kGreen)) << "flip x, right";
    // A quarter turn clockwise puts the left (green) half on top.
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(400, 716)), kGreen)) << "rotation, top";
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(400, 684)), kBlue)) << "rotation, bottom";
    // The unturned sprite would reach from x = 368 to 432 and cover this point; turned, it ends at
    // 416.
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(430, 700)), kRed)) << "rotation, turned away";
    // Half-transparent white over red.
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(600, 700)), Color4B(255, 128, 128, 255)))
        << "opacity";
    // Anchored at its bottom-left corner and tinted blue.
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(106, 506)), kBlue)) << "anchor + colour";
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(94, 506)), kRed)) << "left of the anchor";
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(106, 494)), kRed)) << "below the anchor";
    // The third cell of the sheet, scaled 2: 32 x 32 points of yellow.
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(300, 500)), kYellow)) << "sheet frame";
    // Unscaled, the cell would end at 308 on x and 508 on y, so yellow here proves the scale. At 2
    // it ends at 316 and 516, short of the next probe.
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(314, 514)), kYellow)) << "sheet frame, scaled";
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(320, 520)), kRed)) << "beyond the frame";

    // The label: white ink inside its 160 x 120 box, several lines, centred.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Scans the box one design point at a time. Green tells ink from background: it is 255 in
    // white and 0 in red, so the threshold of 128 takes the darker half of an antialiased edge for
    // background.
    for (float y = 300; y < 420; y += 1) {
        for (float x = 400; x < 560; x += 1) {
            if (pixelAtDesign(img, view, Point(x, y)).g > 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    // With no ink the bounds keep their starting values, minX far above maxX, and the test stops
    // here before it uses them.
    ASSERT_LT(minX, maxX) << "no label ink";
    // Left margin less right margin: ink from 410 to 550 gives 10 - 10 = 0. The tolerance leaves
    // room for the one-point scan and the glyphs' own side space.
    EXPECT_NEAR((minX - 400) - (560 - maxX), 0, 6) << "ink centred in the box";
    EXPECT_GT(maxY - minY, 2 * 24) << "text wrapped onto several lines";
    EXPECT_GT(maxY, 380) << "top-aligned text starts near the box top";
    EXPECT_TRUE(colorNear(pixelAtDesign(img, view, Point(570, 360)), kRed)) << "nothing right of the box";

    // These probes are frame pixels, not design points. Fit draws from x = 224 to 800, so 100 and
    // 900 fall in the borders; the other policies fill the whole width, so even the outermost
    // columns are red.
    if (c.policy == kResolutionShowAll) {
        EXPECT_TRUE(colorNear(frame->getPixel(100, 384), Color4B(0, 0, 0, 255))) << "left border";
        EXPECT_TRUE(colorNear(frame->getPixel(900, 384), Color4B(0, 0, 0, 255))) << "right border";
    } else {
        EXPECT_TRUE(colorNear(frame->getPixel(5, 384), kRed)) << "no border";
        EXPECT_TRUE(colorNear(frame->getPixel(1018, 384), kRed)) << "no border";
    }
}

// The case's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Policies, ScenePixelTest, ::testing::ValuesIn(kPolicies),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

TEST_F(RenderTest, LabelWrapsAtWordsAndBreaksWordsWiderThanTheLine) {
    const std::string font = LabelTTF::resolveFontPath("");
    EXPECT_EQ(font, LabelTTF::kFallbackFontPath);
    const std::vector<std::string> lines = LabelTTF::wrapLines("one two three four", font, 24, 90);
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("  "), std::string::npos);
    // With a width of 0 the newline still splits the text, and it is in neither line.
    EXPECT_EQ(LabelTTF::wrapLines("a\nb", font, 24, 0), (std::vector<std::string>{"a", "b"}));
    // There is no space to break at, so the word itself has to be split. Joining the pieces must
    // give the alphabet back: no letter lost or doubled, and no hyphen put in.
    const std::vector<std::string> broken = LabelTTF::wrapLines("abcdefghijklmnopqrstuvwxyz", font, 24, 60);
    EXPECT_GT(broken.size(), 2u);
    std::string joined;
    for (const std::string& piece : broken)
        joined += piece;
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
}

// A label with dimensions reports exactly those, whatever its text, and an unknown font name still
// gives a label. One without them is measured, so its limits are loose, and setString must measure
// it again for the width to pass 100.
TEST_F(RenderTest, LabelSizeFollowsDimensionsOrText) {
    LabelTTF* boxed = LabelTTF::create("hi", "NoSuchFontAnywhere", 20, Size(200, 50), TextAlignment::Left);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getContentSize(), Size(200, 50));
    LabelTTF* free = LabelTTF::create("hi", "", 20);
    ASSERT_NE(free, nullptr);
    EXPECT_GT(free->getContentSize().width, 5);
    EXPECT_LT(free->getContentSize().width, 60);
    free->setString("hi there, a longer text");
    EXPECT_GT(free->getContentSize().width, 100);
}

} // namespace rendertest
