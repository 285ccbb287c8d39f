#include "TransitionFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/transitions/TransitionCrossFade.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/transitions/TransitionFadeTiles.h"
#include "engine/transitions/TransitionMoveIn.h"
#include "engine/transitions/TransitionPageTurn.h"
#include "engine/transitions/TransitionRadial.h"
#include "engine/transitions/TransitionTurnOffTiles.h"

#include <functional>

namespace transitiontest {
namespace {

class TransitionPixels : public TransitionTest {
  protected:
    // Starts the transition (1 s) and draws frames until its progress reaches `at`; m_frame then
    // holds that frame.
    void runTo(TransitionScene* transition, float at) {
        ASSERT_NE(transition, nullptr);
        Director::getInstance()->replaceScene(transition);
        frame();
        for (int i = 0; i < 120 && transition->getProgress() + 1e-4f < at; ++i)
            frame(true);
        ASSERT_NEAR(transition->getProgress(), at, 0.02f);
    }

    // How many of a grid of sample points show red, blue and something else.
    struct Census {
        int red = 0, blue = 0, other = 0;
    };
    Census census() const {
        Census c;
        for (float y = 4; y < kHeight; y += 8)
            for (float x = 4; x < kWidth; x += 8) {
                const Color4B p = pixel(x, y);
                if (near(p, kRed))
                    ++c.red;
                else if (near(p, kBlue))
                    ++c.blue;
                else
                    ++c.other;
            }
        return c;
    }
};

TEST_F(TransitionPixels, CrossFadeMidpointMixesTheColours) {
    runTo(TransitionCrossFade::create(1, m_in.get()), 0.5f);
    const Color4B mid = pixel(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(near(mid, Color4B(128, 0, 127, 255), 10)) << str(mid);
    EXPECT_TRUE(near(pixel(3, 3), mid, 2)) << "the fade is even over the screen";
}

TEST_F(TransitionPixels, FadeGoesThroughItsColourAtTheMidpoint) {
    struct Case {
        float at;
        Color4B black; // expected with the default colour
        Color4B white; // expected with a white veil
    };
    // A quarter in, the outgoing scene is half covered; three quarters in, the incoming one.
    const Case cases[] = {
        {0.25f, Color4B(128, 0, 0, 255), Color4B(255, 128, 128, 255)},
        {0.5f, Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255)},
        {0.75f, Color4B(0, 0, 128, 255), Color4B(128, 128, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        TearDown();
        SetUp();
        runTo(TransitionFade::create(1, m_in.get()), c.at);
        EXPECT_TRUE(near(pixel(kWidth / 2, kHeight / 2), c.black, 16)) << str(pixel(kWidth / 2, kHeight / 2));
        EXPECT_TRUE(near(pixel(3, 3), pixel(kWidth / 2, kHeight / 2), 2)) << "the veil covers the screen";
        TearDown();
        SetUp();
        runTo(TransitionFade::create(1, m_in.get(), Color3B(255, 255, 255)), c.at);
        EXPECT_TRUE(near(pixel(kWidth / 2, kHeight / 2), c.white, 16)) << str(pixel(kWidth / 2, kHeight / 2));
    }
}

TEST_F(TransitionPixels, MoveInMidpointShowsBothScenes) {
    runTo(TransitionMoveIn::create(1, m_in.get(), TransitionEdge::Left), 0.5f);
    // Eased out, the incoming scene has covered about 70 % of the width from the left.
    EXPECT_TRUE(near(pixel(kWidth * 0.2f, kHeight / 2), kBlue)) << str(pixel(kWidth * 0.2f, kHeight / 2));
    EXPECT_TRUE(near(pixel(kWidth * 0.9f, kHeight / 2), kRed)) << str(pixel(kWidth * 0.9f, kHeight / 2));
}

TEST_F(TransitionPixels, RadialWipesSweepTheirOwnWay) {
    // Half-way the hand points straight down: one half of the outgoing scene is left.
    runTo(TransitionRadial::create(1, m_in.get(), TransitionRadial::Sweep::Clockwise), 0.5f);
    EXPECT_TRUE(near(pixel(kWidth * 0.25f, kHeight / 2), kRed)) << str(pixel(kWidth * 0.25f, kHeight / 2));
    EXPECT_TRUE(near(pixel(kWidth * 0.75f, kHeight / 2), kBlue)) << str(pixel(kWidth * 0.75f, kHeight / 2));
}

TEST_F(TransitionPixels, CounterClockwiseRadialKeepsTheRightHalf) {
    runTo(TransitionRadial::create(1, m_in.get(), TransitionRadial::Sweep::CounterClockwise), 0.5f);
    EXPECT_TRUE(near(pixel(kWidth * 0.25f, kHeight / 2), kBlue)) << str(pixel(kWidth * 0.25f, kHeight / 2));
    EXPECT_TRUE(near(pixel(kWidth * 0.75f, kHeight / 2), kRed)) << str(pixel(kWidth * 0.75f, kHeight / 2));
}

TEST_F(TransitionPixels, TilesTurnOffAboutHalfWayThrough) {
    runTo(TransitionTurnOffTiles::create(1, m_in.get()), 0.5f);
    const Census c = census();
    const int total = c.red + c.blue + c.other;
    EXPECT_NEAR(c.red, total / 2, total / 8);
    EXPECT_NEAR(c.blue, total / 2, total / 8);
}

TEST_F(TransitionPixels, TileFadeTowardTopRightClearsTheBottomLeftFirst) {
    runTo(TransitionFadeTiles::create(1, m_in.get(), TransitionFadeTiles::Toward::TopRight), 0.5f);
    EXPECT_TRUE(near(pixel(3, 3), kBlue)) << str(pixel(3, 3));
    EXPECT_TRUE(near(pixel(kWidth - 3, kHeight - 3), kRed)) << str(pixel(kWidth - 3, kHeight - 3));
}

TEST_F(TransitionPixels, PageTurnMidpointShowsACurl) {
    runTo(TransitionPageTurn::create(1, m_in.get(), false), 0.5f);
    // The lifted corner uncovers the incoming scene; the far side of the page still lies flat.
    EXPECT_TRUE(near(pixel(kWidth - 3, 3), kBlue)) << str(pixel(kWidth - 3, 3));
    EXPECT_TRUE(near(pixel(3, kHeight - 3), kRed)) << str(pixel(3, kHeight - 3));
    // The roll is shaded: red pixels darker than the flat page.
    const Census c = census();
    EXPECT_GT(c.red, 0);
    EXPECT_GT(c.blue, 0);
    EXPECT_GT(c.other, 10) << "no shaded curl";
    int shadedRed = 0;
    for (float y = 4; y < kHeight; y += 8)
        for (float x = 4; x < kWidth; x += 8) {
            const Color4B p = pixel(x, y);
            if (p.r > 60 && p.r < 235 && p.g < 20 && p.b < 20) ++shadedRed;
        }
    EXPECT_GT(shadedRed, 5);
}

TEST_F(TransitionPixels, PageTurnBackwardsRollsTheIncomingPageIn) {
    runTo(TransitionPageTurn::create(1, m_in.get(), true), 0.5f);
    // Backwards the incoming (blue) page is the one that curls, over the outgoing one.
    EXPECT_TRUE(near(pixel(kWidth - 3, 3), kRed)) << str(pixel(kWidth - 3, 3));
    EXPECT_TRUE(near(pixel(3, kHeight - 3), kBlue)) << str(pixel(3, kHeight - 3));
    int shadedBlue = 0;
    for (float y = 4; y < kHeight; y += 8)
        for (float x = 4; x < kWidth; x += 8) {
            const Color4B p = pixel(x, y);
            if (p.b > 60 && p.b < 235 && p.r < 20 && p.g < 20) ++shadedBlue;
        }
    EXPECT_GT(shadedBlue, 5);
}

// The curled page is drawn into its texture once while it stays the same, and again on the frame
// after anything it draws changes: its geometry, its colours or the pixels of a texture it shows.
TEST_F(TransitionPixels, ACurledPageIsDrawnAgainOnlyWhenItChanges) {
    const Color4B kGreen(0, 255, 0, 255);
    const Point kSpot(20, kHeight - 20);
    const std::vector<uint8_t> clear(4 * 4 * 4, 0);
    std::vector<uint8_t> green(4 * 4 * 4, 0);
    for (size_t i = 0; i < green.size(); i += 4)
        green[i + 1] = green[i + 3] = 255;
    struct Case {
        const char* what;
        // Where a 16-point square starts and its colour; then what changes to show green at kSpot
        // (the page lies flat there).
        Point start;
        Color4B colour;
        std::function<void(LayerColor* square, Texture2D* pixels)> change;
    };
    const Case cases[] = {
        {"a colour", Point(12, kHeight - 28), Color4B(0, 0, 0, 255),
         [](LayerColor* square, Texture2D*) { square->setColor(Color3B(0, 255, 0)); }},
        {"a place", Point(400, 400), kGreen,
         [](LayerColor* square, Texture2D*) { square->setPosition(Point(12, kHeight - 28)); }},
        {"a texture's pixels", Point(400, 400), kGreen,
         [&](LayerColor*, Texture2D* pixels) { pixels->updateData(green.data()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        LayerColor* square = LayerColor::create(c.colour, 16, 16);
        square->setPosition(c.start);
        m_out->addChild(square);
        // A clear picture over the spot.
        auto pixels = makeRef<Texture2D>();
        ASSERT_TRUE(pixels->initWithData(clear.data(), PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
        Sprite* picture = Sprite::createWithTexture(pixels.get());
        picture->setScale(4);
        picture->setPosition(kSpot);
        m_out->addChild(picture);
        runTo(TransitionPageTurn::create(1, m_in.get(), false), 0.1f);
        Director* director = Director::getInstance();
        frame(true);
        const unsigned unchanged = director->getLastFrameDrawCalls();
        EXPECT_FALSE(near(pixel(kSpot.x, kSpot.y), kGreen));
        c.change(square, pixels.get());
        frame(true);
        EXPECT_GT(director->getLastFrameDrawCalls(), unchanged) << "the changed page is drawn again";
        EXPECT_TRUE(near(pixel(kSpot.x, kSpot.y), kGreen)) << str(pixel(kSpot.x, kSpot.y));
        frame(true);
        EXPECT_EQ(director->getLastFrameDrawCalls(), unchanged) << "and then not again while it stays so";
        EXPECT_TRUE(near(pixel(kSpot.x, kSpot.y), kGreen)) << str(pixel(kSpot.x, kSpot.y));
    }
}

} // namespace
} // namespace transitiontest
