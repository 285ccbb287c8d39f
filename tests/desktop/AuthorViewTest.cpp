// The inspector's pieces inside one process: what the overlay shows of a page, that painting it
// leaves the page's own pixels alone, the trigger log's fading, and the book clock's pause.
#include "hosts/desktop/AuthorOverlay.h"
#include "hosts/desktop/BookClock.h"
#include "hosts/desktop/OverlayColours.h"
#include "hosts/desktop/OverlayPainter.h"
#include "hosts/desktop/OverlayPicture.h"
#include "hosts/desktop/TriggerLog.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/ActionProperties.h"
#include "player/input/SpriteDragger.h"
#include "player/objects/LumekoSensor.h"
#include "tests/support/PlayerTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using Corner = OverlayPicture::Corner;

namespace {

// Alpha is left out on purpose: the overlay fades its flashes and log lines through alpha, and a
// faded line must still be recognised by its colour. Tests that care about the fading compare `a`
// separately.
bool sameColour(const Color4B& a, const Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The tolerance applies to each axis on its own, so a point may be off by up to half a unit in x
// and in y at once. That absorbs rounding in node transforms without confusing neighbouring
// corners.
bool near(const Point& a, const Point& b, float tolerance = 0.5f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// An offscreen screen of 1024 x 768 points and a recording host, the page on the stage.
class AuthorViewFixture : public ::testing::Test {
  protected:
    // The host backend goes in before the view, the director and the page are touched. A fatal
    // failure of the assertion here makes gtest skip the test body but still run TearDown, which
    // therefore has to work with a null view and page.
    void SetUp() override {
        installHostBackend(&host);
        Clock::shared().setMode(Clock::Mode::Virtual);
        view = GLView::createOffscreen(Size(1024, 768));
        ASSERT_TRUE(view && view->isOpenGLReady()) << "no offscreen GL context";
        Director::getInstance()->setOpenGLView(view.get());
    }
    // The order matters. The painter lets go of its texts while the view and its GL context still
    // exist, the page is released before the director is destroyed, and the view goes only after
    // the director that was handed its raw pointer. The host is uninstalled last, so that calls
    // made during the teardown still reach it.
    void TearDown() override {
        painter.forgetTexts();
        Director::getInstance()->setAfterDrawCallback(nullptr);
        page = nullptr;
        Director::destroyInstance();
        releasePlayerSingletons();
        AudioEngine::end();
        view = nullptr;
        installHostBackend(nullptr);
    }

    // A page of two layers with physics, on the stage.
    void stagePage() {
        // This only builds the page. Tests add their objects next and then call run(), which puts
        // the page's scene on the stage.
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(4, true, 2, 0, 2, 2));
        page->setPhysicsEnabled(true);
        page->setGravity(Point(0, -10));
    }
    // One frame is drawn at once, so a test looks at a scene that is already running and not at
    // one merely handed to the director.
    void run() {
        Director::getInstance()->runWithScene(page->getScene());
        Director::getInstance()->drawScene();
    }
    // The node's position is the middle of the picture: 100 x 50 at (300, 400) covers x 250..350
    // and y 375..425, which is how the expected outlines in the tests are worked out.
    LumekoSprite* sprite(int tag, float width, float height, Point at) {
        LumekoSprite* s = LumekoSprite::create();
        dressSprite(s, tag, width, height, NodeTypeImage);
        s->setPage(page.get());
        s->setLayer(1);
        page->addObjectToPage(s, -1);
        s->node()->setPosition(at);
        return s;
    }
    // The fixture owns the record and the caller gets a plain pointer, which stays valid until the
    // fixture is destroyed, after TearDown has let go of the page.
    ActionProperties* action(int type, int trigger) {
        records.push_back(std::make_unique<ActionProperties>());
        records.back()->type = type;
        records.back()->trigger = trigger;
        return records.back().get();
    }
    // Each call draws into a fresh picture from the page's present state, so a test can change a
    // node and call again without drawing a frame. The defaults, an empty log at time 0, leave the
    // trigger panel without offers.
    OverlayPicture picture(const TriggerLog& log = {}, double now = 0) {
        OverlayPicture out;
        AuthorOverlay::draw(page.get(), log, now, AuthorOverlay::Status{}, Rect(0, 0, 1024, 768), out);
        return out;
    }
    // A match counts only at the very start of the joined spans, and the first one in drawing
    // order wins. The result points into `p`, so the picture must be kept in a variable for as
    // long as the text is used.
    static const OverlayPicture::Text* textStarting(const OverlayPicture& p, const std::string& start) {
        for (const OverlayPicture::Text& t : p.texts())
            if (t.joined().rfind(start, 0) == 0) return &t;
        return nullptr;
    }
    // Whether the picture has a closed outline of this colour through these corners (in turn).
    static bool hasOutline(const OverlayPicture& p, const std::vector<Point>& corners, Color4B colour,
                           float width = OverlayPicture::kLineWidth) {
        // Each side is looked for as a line running from one corner to the next, the last back to
        // the first. Any starting corner will do, but corners listed the other way round do not
        // match, since from and to are compared in order. The width must be exactly equal.
        for (size_t i = 0; i < corners.size(); ++i) {
            const Point a = corners[i], b = corners[(i + 1) % corners.size()];
            bool found = std::any_of(p.lines().begin(), p.lines().end(), [&](const OverlayPicture::Line& l) {
                return sameColour(l.colour, colour) && l.width == width && near(l.from, a) && near(l.to, b);
            });
            if (!found) return false;
        }
        return true;
    }
    // Counter-clockwise from the bottom left, the direction hasOutline() expects of an unrotated
    // object. Index 0 is the bottom-left corner, 2 the top-right and 3 the top-left, where labels
    // stand.
    static std::vector<Point> box(float left, float bottom, float right, float top) {
        return {Point(left, bottom), Point(right, bottom), Point(right, top), Point(left, top)};
    }

    // One frame of the scene on the stage with the overlay painted over it, as captured.
    RefPtr<Image> drawWith(const OverlayPicture& overlay) {
        // Painting and capturing both happen inside the callback, so the image holds the finished
        // scene with the overlay on top. The callback refers to locals of this function and must
        // be removed before it returns, or the next frame would call into a dead stack frame.
        Director* director = Director::getInstance();
        RefPtr<Image> painted;
        director->setAfterDrawCallback([&] {
            painter.paint(overlay, director->getRenderer(), Rect(0, 0, 1024, 768));
            painted = ScreenCapture::captureFrame();
        });
        director->drawScene();
        director->setAfterDrawCallback(nullptr);
        return painted;
    }

    // Members are destroyed in reverse order, so the host, declared first, outlives the view,
    // page, records and painter.
    RecordingHostBackend host;
    RefPtr<GLView> view;
    RefPtr<LumekoPage> page;
    // Held by unique_ptr so that the addresses given out by action() stay the same when the vector
    // grows.
    std::vector<std::unique_ptr<ActionProperties>> records;
    OverlayPainter painter;
};

} // namespace

// Four kinds of object are staged, each with a different label ending and colour, and all are
// checked against one picture. The second half changes a node and draws the picture again.
TEST_F(AuthorViewFixture, ObjectsShowTheirOutlineTagStateAndWhatTheyAre) {
    stagePage();
    LumekoSprite* plain = sprite(9, 100, 50, Point(300, 400));
    // Objects that are given no state are expected to show s1 in the table below; this one proves
    // that the number is read from the object.
    plain->setState(3);
    LumekoSprite* hidden = sprite(8, 40, 40, Point(700, 200));
    hidden->node()->setVisible(false);
    LumekoSprite* dragged = sprite(7, 60, 60, Point(500, 600));
    // Owning a drag action is what the label's "drag" ending is checked against; the plain sprite
    // without one has no such ending.
    dragged->getActions().push_back(action(ActionTypeDrag, 1));
    page->takeOwnershipOnObject(dragged);
    LumekoSensor* sensor = LumekoSensor::create();
    sensor->setTag(50);
    sensor->setType(NodeTypeSensor);
    // Unlike the sprites, the layer is placed by its lower-left corner: 80 x 60 at (600, 100)
    // covers x 600..680 and y 100..160.
    LayerColor* zone = LayerColor::create(Color4B(0, 0, 255, 255), 80, 60);
    zone->setPosition(Point(600, 100));
    sensor->setNode(zone);
    page->addObjectToPage(sensor, -1);
    run();

    const OverlayPicture p = picture();
    struct Case {
        std::string label;
        std::vector<Point> outline;
        Color4B colour;
    };
    // The boxes follow from centre and size, for instance #8: 700 - 20 = 680 to 720 across and 200
    // - 20 = 180 to 220 upward. A hidden node keeps its outline, only in another colour.
    const Case cases[] = {
        {"#9 s3", box(250, 375, 350, 425), OverlayColours::kObject},
        {"#8 s1 hidden", box(680, 180, 720, 220), OverlayColours::kHidden},
        {"#7 s1 drag", box(470, 570, 530, 630), OverlayColours::kObject},
        {"#50 s1 sensor", box(600, 100, 680, 160), OverlayColours::kSensor},
    };
    for (const Case& c : cases) {
        const OverlayPicture::Text* label = textStarting(p, c.label);
        // Fatal, because the lines after it dereference the label.
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_EQ(label->joined(), c.label);
        EXPECT_TRUE(sameColour(label->spans[0].colour, c.colour)) << c.label;
        // The label stands on the outline's top-left corner.
        EXPECT_TRUE(near(label->at, c.outline[3])) << c.label;
        // The text's own bottom-left corner sits on the point, so the label rises above the
        // outline and does not cover the object.
        EXPECT_EQ(label->corner, Corner::BottomLeft);
        EXPECT_TRUE(hasOutline(p, c.outline, c.colour)) << c.label;
    }
    ASSERT_EQ(p.fills().size(), 1u) << "the sensor's zone alone is filled";
    EXPECT_TRUE(sameColour(p.fills()[0].colour, OverlayColours::kSensorFill));
    // Corners 0 and 2 are diagonal opposites and so fix the whole rectangle.
    EXPECT_TRUE(near(p.fills()[0].corners[0], Point(600, 100)));
    EXPECT_TRUE(near(p.fills()[0].corners[2], Point(680, 160)));

    // A rotated, scaled object's outline turns and grows with its picture.
    plain->node()->setRotation(90);
    // Doubled, the picture is 200 x 100; turned clockwise by 90 degrees it stands 100 wide and 200
    // tall about (300, 400), so x 250..350 and y 300..500. Its former bottom-left corner is now
    // the top-left one, which is why the list begins at (250, 500).
    plain->node()->setScale(2);
    EXPECT_TRUE(hasOutline(picture(), {Point(250, 500), Point(250, 300), Point(350, 300), Point(350, 500)},
                           OverlayColours::kObject));
}

// Four drag actions sit on one sprite in state 1, and only two of them may show: the one for every
// state (-1) that has bounds, and the one for state 1.
TEST_F(AuthorViewFixture, DragAreasAndMagnetsOfTheSpritesStateShowWithTheirMargins) {
    stagePage();
    LumekoSprite* piece = sprite(7, 50, 50, Point(200, 568));
    struct Area {
        int restricted;
        int localState;
        Point min, max;
        float margin;
    };
    // Authored top-down against 768 points: (100, 100)-(300, 300) is x 100..300, y 468..668.
    const Area areas[] = {
        {SpriteDragger::kMagneticFreeze, -1, Point(100, 100), Point(300, 300), 10},
        {SpriteDragger::kRestricted, 1, Point(400, 500), Point(600, 700), 0},
        {SpriteDragger::kMagnetic, 2, Point(0, 0), Point(50, 50), 0},                      // another state's
        {SpriteDragger::kUnrestricted, -1, Point(-99999, -99999), Point(99999, 99999), 0}, // unbounded
    };
    for (const Area& a : areas) {
        ActionProperties* drag = action(ActionTypeDrag, 1);
        drag->restrictedType = a.restricted;
        drag->localState = a.localState;
        drag->constraintMin = a.min;
        drag->constraintMax = a.max;
        // The same margin on both axes, so the outer box grows evenly on all four sides.
        drag->breakBounceRangeX = drag->breakBounceRangeY = a.margin;
        piece->getActions().push_back(drag);
    }
    page->takeOwnershipOnObject(piece);
    run();

    const OverlayPicture p = picture();
    const OverlayPicture::Text* magnet = textStarting(p, "magnet #7");
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->joined(), "magnet #7 magneticfreeze");
    EXPECT_TRUE(hasOutline(p, box(100, 468, 300, 668), OverlayColours::kMagnet));
    // Ten points outside the magnet on each side: 100 - 10 = 90, 468 - 10 = 458, 300 + 10 = 310
    // and 668 + 10 = 678, drawn with a line of width 1.
    EXPECT_TRUE(hasOutline(p, box(90, 458, 310, 678), OverlayColours::kMagnet, 1)) << "its margin";
    const OverlayPicture::Text* area = textStarting(p, "drag area #7");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->joined(), "drag area #7 restricted");
    // Turned upward from the authored values: 768 - 700 = 68 is the bottom and 768 - 500 = 268 the
    // top.
    EXPECT_TRUE(hasOutline(p, box(400, 68, 600, 268), OverlayColours::kDragArea));
    // Counts texts with a space before "#7", as in "magnet #7". The sprite's own label begins with
    // "#7" and is therefore not counted.
    int areaLabels = 0;
    for (const OverlayPicture::Text& t : p.texts())
        areaLabels += t.joined().find(" #7") != std::string::npos;
    EXPECT_EQ(areaLabels, 2) << "not the other state's, nor the unbounded one";
}

TEST_F(AuthorViewFixture, PhysicsBodiesAndJointsShowWhereTheWorldHasThem) {
    stagePage();
    LumekoSprite* card = sprite(5, 64, 32, Point(320, 240));
    run();
    // The anchor is a fraction of the picture measured from its top left: half of the width and
    // none of the height gives x 320 and y 240 + 16 = 256.
    page->addJointToWorld(card, Point(0.5f, 0));

    const OverlayPicture p = picture();
    // The body's box is the picture's (64 x 32 points at 320, 240), a wide rim under the outline.
    auto bodyLines = std::count_if(p.lines().begin(), p.lines().end(), [](const OverlayPicture::Line& l) {
        // The width tells the body's rim from the object's ordinary outline, which lies on the
        // same box.
        return sameColour(l.colour, OverlayColours::kBody) && l.width > OverlayPicture::kLineWidth;
    });
    EXPECT_EQ(bodyLines, 4);
    auto joint = [](const OverlayPicture::Line& l) { return sameColour(l.colour, OverlayColours::kJoint); };
    // The pin at the top middle (320, 256): a ring around it and a line to the body's centre.
    EXPECT_TRUE(std::any_of(p.lines().begin(), p.lines().end(), [&](const OverlayPicture::Line& l) {
        return joint(l) && near(l.from, Point(320, 256), 1) && near(l.to, Point(320, 240), 1);
    }));
    // The ring is made of many short segments, so the count has to be well above the single line
    // to the centre. The exact number is left open.
    EXPECT_GT(std::count_if(p.lines().begin(), p.lines().end(), joint), 10);
    // The boundary along the window's edges is the static body.
    EXPECT_TRUE(std::any_of(p.lines().begin(), p.lines().end(), [](const OverlayPicture::Line& l) {
        return sameColour(l.colour, OverlayColours::kStaticBody);
    }));
}

// The log is given explicit times and picture() is asked for chosen moments, so the fading is
// checked without waiting or drawing frames.
TEST_F(AuthorViewFixture, TriggersOfferedFlashOnTheirObjectAndFadeFromThePanelInASecond) {
    stagePage();
    sprite(9, 100, 50, Point(300, 400));
    sprite(8, 40, 40, Point(700, 200));
    run();
    TriggerLog log;
    // Both offers carry the same time; the order of the calls alone makes the tap on #9 the newer
    // one. This one started nothing and so must not flash.
    log.offered(8, TriggerTouchBegan, false, 0, 10.0);
    log.offered(9, TriggerTap, true, 2, 10.0);

    // The colour alone would not do, so the lines must also be wider than an ordinary outline. The
    // pointers lead into the picture passed in, which is why each picture below has a name.
    auto flashes = [](const OverlayPicture& p) {
        std::vector<const OverlayPicture::Line*> out;
        for (const OverlayPicture::Line& l : p.lines())
            if (sameColour(l.colour, OverlayColours::kStarted) && l.width > OverlayPicture::kLineWidth)
                out.push_back(&l);
        return out;
    };
    OverlayPicture now = picture(log, 10.0);
    ASSERT_EQ(flashes(now).size(), 4u) << "one flashing outline, round the object that started something";
    EXPECT_TRUE(near(flashes(now)[0]->from, Point(250, 375)));
    EXPECT_EQ(flashes(now)[0]->colour.a, 255);
    const OverlayPicture::Text* tap = textStarting(now, "#9  tap (30)");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->joined(), "#9  tap (30)  started 2 actions");
    EXPECT_EQ(tap->corner, Corner::TopRight);
    const OverlayPicture::Text* down = textStarting(now, "#8  touch down (0)");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->joined(), "#8  touch down (0)  nothing started");
    // World y grows upward, so a smaller y is further down the panel.
    EXPECT_LT(tap->at.y, textStarting(now, "inspector")->at.y) << "below the status line, newest first";
    EXPECT_GT(tap->at.y, down->at.y);

    OverlayPicture half = picture(log, 10.5);
    ASSERT_EQ(flashes(half).size(), 4u);
    // Half of the second has gone, so half of 255 is left, 127.5, which may be rounded either way.
    EXPECT_NEAR(flashes(half)[0]->colour.a, 128, 1);
    EXPECT_NEAR(textStarting(half, "#9  ")->spans[0].colour.a, 128, 1);

    // Just past one second after the offers at 10.0.
    OverlayPicture later = picture(log, 11.01);
    EXPECT_TRUE(flashes(later).empty());
    // The two spaces matter: the panel's lines have them after the tag, while the object's own
    // label "#9 s1" has one and is still in the picture.
    EXPECT_EQ(textStarting(later, "#9  "), nullptr);
    EXPECT_EQ(textStarting(later, "#8  "), nullptr);
    EXPECT_NE(textStarting(later, "inspector"), nullptr) << "the status line stays";
}

// Offers with the same tag, trigger and answer share one line. The test feeds in its own times, so
// it needs neither the fixture nor a clock.
TEST(TriggerLog, TheSameOfferRenewsItsLineAndAFullLogDropsTheOldest) {
    TriggerLog log;
    log.offered(1, TriggerFingerOver, false, 0, 0.0);
    log.offered(2, TriggerTap, true, 1, 0.1);
    log.offered(1, TriggerFingerOver, false, 0, 0.2);
    log.offered(1, TriggerFingerOver, true, 1, 0.3); // another answer is another line
    std::vector<TriggerLog::Offer> recent = log.recent(0.3);
    // Four offers make three lines, newest first: tag 1 started at 0.3, tag 1 without a start
    // renewed at 0.2, and tag 2 at 0.1. The renewal moves tag 1's line ahead of tag 2's, though it
    // was first offered earlier.
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_TRUE(recent[0].started);
    EXPECT_EQ(recent[1].tag, 1);
    EXPECT_EQ(recent[1].repeats, 2);
    EXPECT_DOUBLE_EQ(recent[1].time, 0.2);
    EXPECT_EQ(recent[2].tag, 2);

    // A line that faded starts again from one.
    log.offered(2, TriggerTap, true, 1, 5.0);
    // The other lines are more than four seconds old by now, so they no longer count as recent.
    EXPECT_EQ(log.recent(5.0).size(), 1u);
    EXPECT_EQ(log.recent(5.0)[0].repeats, 1);

    // Twenty different tags, 10 to 29, overfill the log. The ten newest, 29 down to 20, are what
    // remains.
    for (int tag = 10; tag < 30; ++tag)
        log.offered(tag, TriggerTap, false, 0, 6.0);
    recent = log.recent(6.0);
    ASSERT_EQ(recent.size(), TriggerLog::kMostOffers);
    EXPECT_EQ(recent.front().tag, 29);
    EXPECT_EQ(recent.back().tag, 20);
}

TEST_F(AuthorViewFixture, PaintingTheOverlayLeavesTheNextFramesPixelsAsTheyWere) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 120, 200, 255)));
    // 200 x 100 at (412, 334) is centred on the screen, and its left edge gives the outline a
    // bright card to be told apart from.
    LayerColor* card = LayerColor::create(Color4B(250, 220, 40, 255), 200, 100);
    card->setPosition(Point(412, 334));
    scene->addChild(card);
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    director->drawScene();
    RefPtr<Image> before = ScreenCapture::captureFrame();

    OverlayPicture overlay;
    overlay.outline(box(412, 334, 612, 434), OverlayColours::kObject);
    overlay.text("#1 s1", OverlayColours::kObject, Point(412, 434));
    overlay.text("at the edge", OverlayColours::kText, Point(1024, 768), Corner::TopRight);
    RefPtr<Image> painted = drawWith(overlay);
    // Drawn without the overlay, so any GL state the painter left changed would show up in this
    // capture.
    director->drawScene();
    RefPtr<Image> after = ScreenCapture::captureFrame();
    ASSERT_TRUE(before && painted && after);

    // Screen rows run from the top: the outline's left edge is at x 412, y 768 - 384.
    auto pixel = [](const RefPtr<Image>& image, int x, int y) { return image->getPixel(x, y); };
    EXPECT_TRUE(sameColour(pixel(painted, 412, 384), Color4B(0, 230, 255, 255)));
    // The same pixel without the overlay has the card's colour, which shows that the cyan came
    // from the painter.
    EXPECT_TRUE(sameColour(pixel(before, 412, 384), Color4B(250, 220, 40, 255)));
    // The label's dark ground above the outline, and the corner text kept inside the screen.
    const Color4B ground = pixel(painted, 414, 768 - 434 - 2);
    // The channels average below 80. The blue background sums to 40 + 120 + 200 = 360, well above
    // the limit of 240, so it cannot pass for the label's ground.
    EXPECT_LT(ground.r + ground.g + ground.b, 3 * 80) << "dark under the label";
    const Color4B corner = pixel(painted, 1020, 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 80) << "the box at the top right corner, inside";

    const size_t bytes = size_t(before->getWidth()) * before->getHeight() * 4;
    // Fatal, since the comparison after it reads this many bytes from both images, four to a
    // pixel.
    ASSERT_EQ(after->getDataLen(), bytes);
    EXPECT_TRUE(std::equal(before->getData(), before->getData() + bytes, after->getData()))
        << "a frame drawn after the overlay is the page's own, to the bit";
}

// Labels of objects that start at one point (a page-sized background and the title on it) would
// hide each other: a label slides down line by line until it covers no text placed before it, and
// the panel's lines, which keep their places, are placed before every label.
TEST_F(AuthorViewFixture, ALabelThatWouldCoverAnotherTextSlidesDownBelowIt) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 120, 200, 255)));
    Director::getInstance()->runWithScene(scene);

    // The first two labels share a baseline and overlap in x. The third meets the panel's line,
    // which is added after it and must still keep its place.
    OverlayPicture overlay;
    overlay.text("#1 s1", OverlayColours::kObject, Point(100, 400));
    overlay.text("#2 s1", OverlayColours::kObject, Point(110, 400));
    overlay.text("#3 s1 at the top right", OverlayColours::kObject, Point(1000, 750));
    overlay.text("the panel's line", OverlayColours::kText, Point(1024, 768), Corner::TopRight);
    RefPtr<Image> painted = drawWith(overlay);
    ASSERT_TRUE(painted);

    // World points (y up) to the capture's rows (from the top).
    auto dark = [&](float x, float y) {
        // The plain background sums to 360 and counts as light, so a dark pixel means that a
        // text's ground lies there.
        const Color4B c = painted->getPixel(int(x), int(768 - y));
        return c.r + c.g + c.b < 3 * 80;
    };
    // A label takes up one line height above its point, so half a line up or down from y 400
    // probes the middle of a line, away from its edges.
    const float line = OverlayPicture::kTextHeight;
    EXPECT_TRUE(dark(105, 400 + line / 2)) << "the first label where it was asked";
    EXPECT_TRUE(dark(115, 400 - line / 2)) << "the second a line below it";
    EXPECT_FALSE(dark(115, 400 - line * 1.5f)) << "and no further";
    EXPECT_TRUE(dark(1020, 768 - line / 2)) << "the panel's line in its corner";
    EXPECT_TRUE(dark(1020, 768 - line * 1.5f)) << "the label that met it below it";
}

TEST_F(AuthorViewFixture, ThePausedBookHoldsStillStepsOneFrameAndStaysPausedOverTheBackground) {
    Scene* scene = Scene::create();
    int ticks = 0;
    // Counts the frames in which the book really moves on, which is what the pause and the steps
    // are judged by.
    scene->schedule([&](float) { ++ticks; }, "tick");
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    director->drawScene();
    std::vector<std::string> video;
    // The two callbacks stand in for the video: the first is run to hold it, the second to let it
    // go. Recording them in one list shows their order too.
    BookClock clock({[&] { video.push_back("pause"); }, [&] { video.push_back("resume"); }});
    // The clock does part of its work after a frame, such as ending a step and holding new sounds,
    // so afterFrame() has to follow each drawScene().
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            director->drawScene();
            clock.afterFrame();
        }
    };
    frames(2);
    // Three frames have been drawn by now, but the one that brought the scene on the stage gives
    // no tick.
    ASSERT_EQ(ticks, 2);

    EXPECT_FALSE(clock.step()) << "no step while running";
    clock.setPaused(true);
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(host.count("pauseAllLongSoundEffects"), 1);
    frames(3);
    EXPECT_EQ(ticks, 2);
    // Both steps are asked for before any frame is drawn, so they have to add up: of the three
    // frames that follow, two tick and the third stands still again.
    EXPECT_TRUE(clock.step());
    EXPECT_TRUE(clock.step());
    frames(3);
    EXPECT_EQ(ticks, 4) << "two steps, two frames of the book";

    // A sound that starts while paused is held once its frame is drawn; one that starts while
    // running is not.
    clock.soundStarted();
    frames(1);
    EXPECT_EQ(host.count("pauseAllLongSoundEffects"), 2);

    // The app's background pauses and resumes the book by itself; the pause holds over it.
    clock.setInBackground(true);
    // Two toggles end where they began, paused, so the refused step below is due to the background
    // and not to a running book.
    clock.togglePaused();
    clock.togglePaused();
    EXPECT_FALSE(clock.step()) << "nothing steps in the background";
    director->resume(); // what coming back does to the book
    clock.setInBackground(false);
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(host.count("pauseAllLongSoundEffects"), 3) << "the sounds the book resumed are held again";
    // No "resume" is in the list, so the toggle that lifted the pause in the background did not
    // start the video.
    EXPECT_EQ(video, (std::vector<std::string>{"pause", "pause"}));

    clock.setPaused(false);
    EXPECT_FALSE(director->isPaused());
    // One resume in the whole test, so the toggles in the background did not reach the sounds
    // either.
    EXPECT_EQ(host.count("resumeAllLongSoundEffects"), 1);
    EXPECT_EQ(video.back(), "resume");
    clock.soundStarted();
    frames(2);
    EXPECT_EQ(host.count("pauseAllLongSoundEffects"), 3);
    // Two running frames on top of the four; the frame drawn for the held sound added none.
    EXPECT_EQ(ticks, 6);
}
