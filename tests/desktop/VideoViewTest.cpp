#include "hosts/desktop/VideoView.h"
#include "hosts/desktop/VideoControls.h"

#include "tests/support/ClipWriter.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

constexpr int kPictures = 20; // ClipSpec's default: 2 s at 10 a second
const Color4B kWhite(255, 255, 255, 255);
const Color4B kGround(24, 24, 28, 255);

bool near(const Color4B& a, const Color4B& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A white scene on a 1024 x 768 screen shown at half size (512 x 384 points), and a video view
// whose frame is 480 x 270 pixels at 100, 150 from the top-left corner, as the host gets it.
class VideoViewTest : public ::testing::Test {
  protected:
    static constexpr int kX = 100, kY = 150, kW = 480, kH = 270;

    void SetUp() override {
        Clock::shared().setMode(Clock::Mode::Virtual);
        glView = GLView::createOffscreen(Size(1024, 768));
        ASSERT_TRUE(glView && glView->isOpenGLReady()) << "no offscreen GL context";
        glView->setDesignResolutionSize(512, 384, kResolutionExactFit);
        Director::getInstance()->setOpenGLView(glView.get());
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->drawScene();
    }
    void TearDown() override {
        view.hide();
        Director::destroyInstance();
        AudioEngine::end();
        glView = nullptr;
    }

    VideoRequest request(std::vector<unsigned char> bytes, bool autoplay = true, bool controls = false) {
        VideoRequest r;
        r.path = "videos/test.avi";
        r.bytes = std::move(bytes);
        r.x = kX, r.y = kY, r.width = kW, r.height = kH;
        r.autoplay = autoplay;
        r.showControls = controls;
        return r;
    }
    static std::vector<unsigned char> clip(ClipSpec spec = {}) {
        std::vector<unsigned char> bytes = writeClip(spec);
        EXPECT_FALSE(bytes.empty());
        return bytes;
    }
    // Draws `seconds` of frames (1/60 s each); the view moves on within each frame.
    void play(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) {
            view.update();
            Director::getInstance()->drawScene();
        }
    }
    Color4B pixel(int x, int y) {
        RefPtr<Image> shot = ScreenCapture::captureFrame();
        return shot ? shot->getPixel(x, y) : Color4B();
    }
    // The picture at the frame's centre (-1: none of the clip's).
    int pictureShown() {
        const Color4B c = pixel(kX + kW / 2, kY + kH / 2);
        return clipPictureOf(c.r, c.g, c.b, kPictures);
    }
    bool said(const std::string& part) const {
        for (const std::string& line : notes)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    void tap(float x, float y, bool taken = true) {
        EXPECT_EQ(view.touchDown(7, x, y), taken);
        EXPECT_EQ(view.touchUp(7, x, y), taken);
    }

    RefPtr<GLView> glView;
    std::vector<std::string> notes;
    VideoView view{[this](const std::string& line) { notes.push_back(line); }};
};

TEST_F(VideoViewTest, ShowsThePictureDueAtTheClipsTimeFilledIntoTheFrame) {
    view.show(request(clip()));
    ASSERT_FALSE(view.isPlaceholder());
    EXPECT_TRUE(said("video videos/test.avi: 96 x 54, 2.00 s, playing"));
    double played = 0;
    for (double at : {0.05, 0.5, 1.0, 1.55, 1.95}) {
        play(at - played);
        played = at;
        SCOPED_TRACE("at " + std::to_string(at));
        EXPECT_EQ(pictureShown(), int(at * 10 + 1e-9));
        EXPECT_NEAR(view.position(), at, 1e-6);
    }
    // The clip is 16:9 like the frame: it fills it to the corners and not a pixel beyond.
    const Color4B picture = pixel(kX + kW / 2, kY + kH / 2);
    for (auto [x, y] : {std::pair{kX + 3, kY + 3}, {kX + kW - 4, kY + kH - 4}})
        EXPECT_TRUE(near(pixel(x, y), picture)) << x << ", " << y;
    for (auto [x, y] : {std::pair{kX - 3, kY + kH / 2},
                        {kX + kW + 2, kY + kH / 2},
                        {kX + kW / 2, kY - 3},
                        {kX + kW / 2, kY + kH + 2}})
        EXPECT_TRUE(near(pixel(x, y), kWhite)) << x << ", " << y;
}

TEST_F(VideoViewTest, AClipOfAnotherShapeSitsInTheMiddleOnTheDarkGround) {
    ClipSpec square;
    square.width = 54;
    square.height = 54;
    view.show(request(clip(square)));
    play(0.25);
    // 270 pixels high, so 270 wide: from 205 to 475.
    EXPECT_EQ(pictureShown(), 2);
    EXPECT_TRUE(near(pixel(kX + 100, kY + kH / 2), kGround));
    EXPECT_TRUE(near(pixel(kX + kW - 100, kY + kH / 2), kGround));
    EXPECT_EQ(clipPictureOf(pixel(kX + 110, kY + 5).r, pixel(kX + 110, kY + 5).g, pixel(kX + 110, kY + 5).b,
                            kPictures),
              2);
}

TEST_F(VideoViewTest, HoldsStillWhileTheAppIsAwayAndWhenPaused) {
    view.show(request(clip()));
    play(0.5);
    EXPECT_EQ(pictureShown(), 5);
    view.hostPause();
    play(1.0);
    EXPECT_EQ(pictureShown(), 5);
    EXPECT_NEAR(view.position(), 0.5, 1e-6);
    view.hostResume();
    play(0.5);
    EXPECT_EQ(pictureShown(), 10);

    view.pause();
    play(0.4);
    EXPECT_EQ(pictureShown(), 10);
    // Coming back from the background does not start a clip the reader paused.
    view.hostPause();
    view.hostResume();
    play(0.4);
    EXPECT_EQ(pictureShown(), 10);
    EXPECT_FALSE(view.isPlaying());
    view.play();
    play(0.3);
    EXPECT_EQ(pictureShown(), 13);
}

TEST_F(VideoViewTest, StopsAtItsLastPictureAndPlaysAgainFromTheStart) {
    view.show(request(clip()));
    play(2.5);
    EXPECT_TRUE(view.hasEnded());
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(pictureShown(), 19);
    EXPECT_NEAR(view.position(), 2.0, 1e-6);
    EXPECT_TRUE(said("video videos/test.avi ended after 2.00 s"));
    view.play();
    play(0.3);
    EXPECT_TRUE(view.isPlaying());
    EXPECT_EQ(pictureShown(), 3);
}

TEST_F(VideoViewTest, WithoutAutoplayTheFirstPictureWaits) {
    view.show(request(clip(), false));
    EXPECT_TRUE(said("paused at its first picture"));
    play(1.0);
    EXPECT_EQ(pictureShown(), 0);
    view.play();
    play(0.5);
    EXPECT_EQ(pictureShown(), 5);
}

// The strip along the frame's bottom: the button at its left end plays and pauses, a tap on the
// bar jumps there; touches elsewhere belong to the page.
TEST_F(VideoViewTest, ControlsPlayPauseAndJump) {
    view.show(request(clip(), true, true));
    ASSERT_NE(view.controls(), nullptr);
    play(0.5);
    EXPECT_TRUE(view.controls()->showsPlaying());
    const float stripY = kY + kH - 12, buttonX = kX + 16;
    EXPECT_FALSE(view.touchDown(3, kX + kW / 2, kY + kH / 2)) << "the picture itself is the page's";
    EXPECT_FALSE(view.touchUp(3, kX + kW / 2, kY + kH / 2));

    tap(buttonX, stripY);
    EXPECT_FALSE(view.isPlaying());
    EXPECT_FALSE(view.controls()->showsPlaying());
    play(0.5);
    EXPECT_NEAR(view.position(), 0.5, 1e-6);
    EXPECT_EQ(pictureShown(), 5);
    tap(buttonX, stripY);
    EXPECT_TRUE(view.isPlaying());
    play(0.2);
    EXPECT_EQ(pictureShown(), 7);
    EXPECT_NEAR(view.controls()->fraction(), 0.7 / 2.0, 1e-6);

    // Three quarters along the frame is about three quarters along the bar.
    tap(kX + kW * 0.75f, stripY);
    EXPECT_NEAR(view.position(), 1.5, 0.1);
    const int jumped = int(view.position() * 10);
    Director::getInstance()->drawScene();
    EXPECT_NEAR(pictureShown(), jumped, 1);
    // A finger that slides off the strip before lifting does nothing.
    EXPECT_TRUE(view.touchDown(4, buttonX, stripY));
    EXPECT_TRUE(view.touchMove(4));
    EXPECT_TRUE(view.touchUp(4, kX + kW / 2, kY + kH / 2));
    EXPECT_TRUE(view.isPlaying());
    // The strip is drawn over the picture's bottom: darker than the picture above it.
    play(0.1);
    const Color4B above = pixel(kX + kW / 2, kY + kH / 2), strip = pixel(kX + kW / 2 + 40, kY + kH - 3);
    EXPECT_LT(strip.r + strip.g + strip.b, above.r + above.g + above.b);
}

TEST_F(VideoViewTest, AClipThatDoesNotDecodeLeavesTheDarkPlaceholder) {
    std::vector<unsigned char> noise(2048);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>(i * 131 + 7);
    for (auto& bytes : {std::vector<unsigned char>(), noise}) {
        notes.clear();
        view.show(request(bytes, true, true));
        EXPECT_TRUE(view.isPlaceholder());
        EXPECT_EQ(view.controls(), nullptr);
        EXPECT_TRUE(said("cannot play the video videos/test.avi: ")) << (notes.empty() ? "" : notes[0]);
        EXPECT_TRUE(said("a dark placeholder stands in"));
        play(0.5);
        EXPECT_TRUE(near(pixel(kX + kW / 2, kY + kH / 2), kGround));
        EXPECT_TRUE(near(pixel(kX - 3, kY + kH / 2), kWhite));
        EXPECT_FALSE(view.touchDown(1, kX + 16, kY + kH - 12));
    }
    view.hide();
    play(0.1);
    EXPECT_TRUE(near(pixel(kX + kW / 2, kY + kH / 2), kWhite)) << "removed with the page's clean-up";
}

// The clip's sound is handed to the sound as the clip is read, and not while it stands.
TEST_F(VideoViewTest, TheSoundGoesOutAsTheClipPlays) {
    ClipSpec spec;
    spec.sound = true;
    view.show(request(clip(spec)));
    play(1.0);
    EXPECT_TRUE(view.sound().isOpen());
    EXPECT_FALSE(said("without sound"));
    const double rate = view.sound().rate();
    EXPECT_NEAR(double(view.sound().framesReceived()), 1.1 * rate, rate * 0.05);
    view.hostPause();
    const int64_t paused = view.sound().framesReceived();
    play(0.5);
    EXPECT_EQ(view.sound().framesReceived(), paused) << "no sound is read while the clip stands";
    view.hostResume();
    play(2.0);
    EXPECT_TRUE(view.hasEnded());
    EXPECT_NEAR(double(view.sound().framesReceived()), 2.0 * rate, 100);
}

// What waits is played by the device's thread at its own pace (the dummy driver's, in real time),
// never while paused; more than the queue holds is dropped and counted.
TEST(VideoSound, PlaysWhatIsQueuedOnlyWhileNotPaused) {
    VideoSound sound;
    std::string reason;
    ASSERT_TRUE(sound.open(reason)) << reason;
    const int rate = sound.rate(), channels = sound.channels();
    std::vector<int16_t> samples(size_t(rate / 4) * size_t(channels), 1000);
    sound.queue(samples.data(), rate / 4);
    EXPECT_EQ(sound.framesWaiting(), rate / 4);
    SDL_Delay(100);
    EXPECT_EQ(sound.framesWaiting(), rate / 4) << "opened paused";
    sound.setPaused(false);
    for (int i = 0; i < 300 && sound.framesWaiting() == rate / 4; ++i)
        SDL_Delay(10);
    EXPECT_LT(sound.framesWaiting(), rate / 4);
    sound.setPaused(true);
    sound.clear();
    EXPECT_EQ(sound.framesWaiting(), 0);
    for (int i = 0; i < 5; ++i)
        sound.queue(samples.data(), rate / 4); // 1.25 s into a queue of 1 s
    EXPECT_EQ(sound.framesWaiting(), rate);
    EXPECT_EQ(sound.framesDropped(), rate / 4);
    EXPECT_EQ(sound.framesReceived(), 6 * (rate / 4));
    sound.close();
    sound.queue(samples.data(), rate / 4);
    EXPECT_EQ(sound.framesDropped(), 2 * rate / 4) << "closed: dropped";
    AudioEngine::end();
}

// The page's scene may be replaced while the view is up (the director switches scenes at the start
// of a frame): the view follows onto the scene that runs.
TEST_F(VideoViewTest, FollowsOntoTheSceneThatRuns) {
    view.show(request(clip()));
    play(0.3);
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    Director::getInstance()->replaceScene(next);
    play(0.3);
    EXPECT_EQ(pictureShown(), 6);
}

} // namespace
