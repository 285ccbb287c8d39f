/*
 * Builds SDL events by hand, passes them to WindowInput::handle, and compares the calls that come
 * out with an expected list of words. RecordingInput takes both the ScriptInput calls and the hook
 * calls into one list, so the comparison covers their order as well as their content. One test
 * goes through SDL's real event queue instead of calling handle with its own events. The last
 * tests put a DesktopPlayer in the recorder's place and look at what the engine's touch dispatcher
 * and accelerometer hand to their delegates.
 */
#include "hosts/desktop/WindowInput.h"

#include "engine/base/RefPtr.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GLView.h"
#include "hosts/desktop/DesktopPlayer.h"
#include "hosts/desktop/ScriptInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// Fingers are scaled by this size, so the tests use fractions such as 0.25 and 0.125 that give
// whole pixels: 0.25 of 1024 is 256.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// %g writes a whole number without a decimal point, so 944.0 reads "944". It also keeps the sign
// of a negative zero: a value of -0.0 would read "-0" and not match an expected "0".
std::string xy(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", x, y);
    return text;
}

// Writes each call as one word with its arguments, and the hooks' calls as well.
class RecordingInput : public ScriptInput {
  public:
    Events events;

    void touchDown(int id, float x, float y) override { add("down" + std::to_string(id) + "@" + xy(x, y)); }
    void touchMove(int id, float x, float y) override { add("move" + std::to_string(id) + "@" + xy(x, y)); }
    void touchUp(int id, float x, float y) override { add("up" + std::to_string(id) + "@" + xy(x, y)); }
    void touchCancel(int id) override { add("cancel" + std::to_string(id)); }
    // The third axis goes through xy with a filler 0, so a tilt reads as four numbers: -1 g on x
    // is "tilt -1,0,0,0".
    void accelerate(double x, double y, double z) override { add("tilt " + xy(x, y) + "," + xy(z, 0)); }
    void blow() override { add("blow"); }
    void firstPage() override { add("first"); }
    void exitBook() override { add("exit"); }
    void enterBackground() override { add("background"); }
    void enterForeground() override { add("foreground"); }
    void orientationChanged() override { add("orientation"); }
    void screenshot(const std::string& path) override { add("shot " + path); }
    // None of the expected lists holds a "key" entry, so a key passed on as a plain key press
    // makes a test fail.
    void pressKey(int key) override { add(std::string("key ") + SDL_GetKeyName(key)); }

    void add(const std::string& what) { events.push_back(what); }
    // The lambdas hold this recorder's address, so it has to outlive the WindowInput that gets
    // them and must not be moved meanwhile.
    WindowInput::Hooks hooks() {
        WindowInput::Hooks hooks;
        hooks.quit = [this] { add("quit"); };
        hooks.resized = [this](int width, int height) { add("resized " + xy(width, height)); };
        hooks.shake = [this] { add("shake"); };
        hooks.toggleAuthorView = [this] { add("inspector"); };
        hooks.turnPage = [this](int step) { add("page " + std::to_string(step)); };
        hooks.togglePause = [this] { add("pause"); };
        hooks.stepFrame = [this] { add("step"); };
        return hooks;
    }
};

// The place is in window pixels. A which of 0 stands for a real mouse; SDL_TOUCH_MOUSEID marks an
// event SDL made from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// motion.state stays 0 even in the middle of a drag, so the moves the tests expect depend on the
// earlier button event and not on the motion's own button mask.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// x and y are fractions of the window from 0 to 1, as SDL reports fingers. The fingers share one
// touch device and differ by fingerId.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// keysym.mod stays 0; tests that need Ctrl set SDL's modifier state instead.
SDL_Event keyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
}

// The meaning of data1 and data2 depends on the event: width and height for a size change, x and y
// for a move.
SDL_Event windowEvent(Uint8 what, int data1, int data2) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

class WindowInputTest : public ::testing::Test {
  protected:
    // The modifier state belongs to SDL and not to the fixture. TearDown runs after a failed test
    // too, so a held Ctrl does not turn the next test's clicks into pinches.
    void TearDown() override { SDL_SetModState(KMOD_NONE); }
    void feed(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& event : events)
            window.handle(event, kWidth, kHeight);
    }

    // Declared before window, because window is built from its address and its hooks, and is
    // destroyed first.
    RecordingInput input;
    WindowInput window{&input, input.hooks()};
};

} // namespace

// Seven events give three calls. The release is reported at its own place, 890,690, and not at the
// last move's 900,700; the motion and the second release after it find nothing held.
TEST_F(WindowInputTest, LeftMouseButtonIsFingerZeroInScreenPixels) {
    feed({mouseMotion(5, 5), // no button held: not a touch
          mouseButton(SDL_MOUSEBUTTONDOWN, 944, 705), mouseMotion(900, 700),
          mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), // a second down while held changes nothing
          mouseButton(SDL_MOUSEBUTTONUP, 890, 690), mouseMotion(10, 10),
          mouseButton(SDL_MOUSEBUTTONUP, 10, 10)});
    EXPECT_EQ(input.events, (Events{"down0@944,705", "move0@900,700", "up0@890,690"}));
}

TEST_F(WindowInputTest, OtherButtonsAndTouchMadeMouseEventsAreNoTouches) {
    // SDL repeats each finger as a mouse event from SDL_TOUCH_MOUSEID; the finger is counted once.
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 1, 2, SDL_BUTTON_RIGHT), mouseMotion(3, 4),
          mouseButton(SDL_MOUSEBUTTONUP, 1, 2, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONDOWN, 5, 6, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseMotion(7, 8, SDL_TOUCH_MOUSEID),
          mouseButton(SDL_MOUSEBUTTONUP, 7, 8, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseButton(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_RIGHT),
          mouseMotion(11, 21, SDL_TOUCH_MOUSEID), mouseButton(SDL_MOUSEBUTTONUP, 12, 22)});
    // The last press shows what may not end or move a held touch: a right-button release and a
    // motion made from a finger both leave it at 10,20 until the left button comes up.
    EXPECT_EQ(input.events, (Events{"down0@10,20", "up0@12,22"}));
}

// Both fingers of a pinch must land on the thing pressed, wherever it is in the window: the
// second finger goes down beside the first and mirrors its moves around the point between them.
TEST_F(WindowInputTest, CtrlClickAddsASecondFingerBesideTheFirstThatMirrorsItsMoves) {
    // Mouse events have no modifier field, so Ctrl has to be in SDL's global state before the
    // press is handled.
    SDL_SetModState(KMOD_LCTRL);
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 300, 260)});
    // Letting go of Ctrl mid-pinch keeps the second finger down until the button comes up.
    SDL_SetModState(KMOD_NONE);
    feed({mouseMotion(270, 275), mouseButton(SDL_MOUSEBUTTONUP, 240, 290)});
    // A plain click after the pinch gives one finger again, so nothing of the second finger may
    // outlast the release.
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 1, 2), mouseButton(SDL_MOUSEBUTTONUP, 1, 2)});
    // Near the right edge the second finger goes to the left, staying in the window.
    SDL_SetModState(KMOD_RCTRL);
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 1000, 100), mouseMotion(1010, 90),
          mouseButton(SDL_MOUSEBUTTONUP, 1010, 90)});
    // The second finger starts 60 pixels away: 300 gives 360, with the middle at 330,260.
    // Mirroring is twice the middle minus the first finger, so 270,275 gives 660 - 270 = 390 and
    // 520 - 275 = 245. At x 1000 the right side would be 1060, beyond 1024, so it starts at 940.
    // The middle is then 970,100 and 1010,90 mirrors to 930,110.
    EXPECT_EQ(input.events,
              (Events{"down0@300,260", "down1@360,260", "move0@270,275", "move1@390,245", "up0@240,290",
                      "up1@420,230", "down0@1,2", "up0@1,2", "down0@1000,100", "down1@940,100",
                      "move0@1010,90", "move1@930,110", "up0@1010,90", "up1@930,110"}));
}

// SDL's finger ids 77 to 79 are mapped to small ids counted from kFirstFingerId. Finger 77 gets
// offset 0 and 78 offset 1; once 77 is up, 79 gets offset 0 while 78 still holds 1. A place of 1,1
// becomes 1024,768 without being clamped to the last pixel.
TEST_F(WindowInputTest, FingersAreScaledFromSDLsNormalisedPlaceAndKeepIdsOfTheirOwn) {
    const int first = WindowInput::kFirstFingerId;
    feed({finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 78, 0.75f, 0.125f),
          finger(SDL_FINGERDOWN, 77, 0.f, 0.f), // already down: ignored
          finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f), finger(SDL_FINGERUP, 77, 0.5f, 0.25f),
          finger(SDL_FINGERMOTION, 77, 0.1f, 0.1f), finger(SDL_FINGERUP, 99, 0.1f, 0.1f), // not down
          // A new finger takes the lowest free id, not the one still held.
          finger(SDL_FINGERDOWN, 79, 1.f, 1.f), finger(SDL_FINGERUP, 78, 0.75f, 0.125f),
          finger(SDL_FINGERUP, 79, 1.f, 1.f)});
    // The expected ids are built from the constant, so the test holds when its value changes.
    auto id = [&](int offset) { return std::to_string(first + offset); };
    EXPECT_EQ(input.events,
              (Events{"down" + id(0) + "@256,384", "down" + id(1) + "@768,96", "move" + id(0) + "@512,384",
                      "up" + id(0) + "@512,192", "down" + id(0) + "@1024,768", "up" + id(1) + "@768,96",
                      "up" + id(0) + "@1024,768"}));
}

// The mouse is released first while the finger stays down. With a shared id, that release would
// end the finger's touch as well.
TEST_F(WindowInputTest, MouseAndFingersAreHeldAtTheSameTimeWithoutSharingIds) {
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
          mouseButton(SDL_MOUSEBUTTONUP, 100, 100), finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
    const std::string id = std::to_string(WindowInput::kFirstFingerId);
    EXPECT_EQ(input.events,
              (Events{"down0@100,100", "down" + id + "@512,384", "up0@100,100", "up" + id + "@512,384"}));
}

TEST(WindowInputKeys, EachKeyDoesItsOneThing) {
    // An empty expected list means the key has no binding and must leave no trace, as with SDLK_x
    // and SDLK_SPACE.
    struct Case {
        SDL_Keycode key;
        Events expected;
    };
    // Arrows: 1 g towards the edge the arrow points at.
    const Case cases[] = {
        {SDLK_s, {"shake"}},
        {SDLK_LEFT, {"tilt -1,0,0,0"}},
        {SDLK_RIGHT, {"tilt 1,0,0,0"}},
        {SDLK_UP, {"tilt 0,1,0,0"}},
        {SDLK_DOWN, {"tilt 0,-1,0,0"}},
        {SDLK_b, {"blow"}},
        {SDLK_f, {"first"}},
        {SDLK_g, {"background"}},
        {SDLK_h, {"foreground"}},
        {SDLK_o, {"orientation"}},
        {SDLK_ESCAPE, {"exit"}},
        {SDLK_i, {"inspector"}},
        {SDLK_PAGEUP, {"page -1"}},
        {SDLK_PAGEDOWN, {"page 1"}},
        {SDLK_p, {"pause"}},
        {SDLK_PERIOD, {"step"}},
        {SDLK_x, {}},
        {SDLK_SPACE, {}},
    };
    for (const Case& c : cases) {
        // A new recorder and window for each key, so the list holds that key's calls alone and no
        // state carries over from the key before.
        RecordingInput input;
        WindowInput window(&input, input.hooks());
        window.handle(keyDown(c.key), kWidth, kHeight);
        // Holding a key down repeats it; a held key is still one shake, one blow, one exit.
        window.handle(keyDown(c.key, true), kWidth, kHeight);
        EXPECT_EQ(input.events, c.expected) << SDL_GetKeyName(c.key);
    }
}

TEST_F(WindowInputTest, KeysWithoutTheirHooksDoNothing) {
    // The keys below are those whose action goes through a hook. The window still gets the
    // recorder, so a call that went to ScriptInput in place of the missing hook would show up in
    // the list.
    WindowInput bare(&input, {});
    for (SDL_Keycode key : {SDLK_s, SDLK_i, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_p, SDLK_PERIOD})
        bare.handle(keyDown(key), kWidth, kHeight);
    bare.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 10, 10), kWidth, kHeight);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    bare.handle(quit, kWidth, kHeight);
    EXPECT_TRUE(input.events.empty());
}

// A move carries two numbers just as a size change does, so 30,40 would appear as a size if the
// kind of window event were not looked at.
TEST_F(WindowInputTest, ClosingTheWindowQuitsAndANewSizeIsANewScreenResolution) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), windowEvent(SDL_WINDOWEVENT_MOVED, 30, 40),
          windowEvent(SDL_WINDOWEVENT_EXPOSED, 0, 0), quit});
    EXPECT_EQ(input.events, (Events{"resized 800,600", "quit"}));
}

TEST(WindowInputFromSDL, ARealWindowsNewSizeAndPushedEventsArriveThroughTheQueue) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* sdlWindow = SDL_CreateWindow("input", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    // Creating a window queues events of its own. They are pumped in and thrown away first, or
    // they would be recorded ahead of the ones under test.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // SDL itself queues the size event here, before the two pushed ones, which is why "resized"
    // comes first in the expected list.
    SDL_SetWindowSize(sdlWindow, 800, 600);
    // SDL_PushEvent copies the event into the queue and returns 1 when it was added, 0 when a
    // filter dropped it.
    SDL_Event pushed[] = {mouseButton(SDL_MOUSEBUTTONDOWN, 400, 300), keyDown(SDLK_b)};
    for (SDL_Event& event : pushed)
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();

    RecordingInput input;
    WindowInput window(&input, input.hooks());
    SDL_Event event;
    while (SDL_PollEvent(&event))
        window.handle(event, 800, 600);
    EXPECT_EQ(input.events, (Events{"resized 800,600", "down0@400,300", "blow"}));

    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// Records what the engine's touch dispatcher hands on: one entry per event, with each touch's id
// and design point ("began 0@306,192 1@336,192").
class TouchLog : public TouchDelegate {
  public:
    // One string per delegate call, so two touches handed on together look different from two
    // calls with one touch each.
    Events events;
    void touchesBegan(const std::vector<Touch*>& touches) override { add("began", touches); }
    void touchesMoved(const std::vector<Touch*>& touches) override { add("moved", touches); }
    void touchesEnded(const std::vector<Touch*>& touches) override { add("ended", touches); }
    void touchesCancelled(const std::vector<Touch*>& touches) override { add("cancelled", touches); }

  private:
    void add(const char* phase, const std::vector<Touch*>& touches) {
        std::string event = phase;
        for (const Touch* touch : touches)
            event += " " + std::to_string(touch->getID()) + "@" +
                     xy(touch->getLocation().x, touch->getLocation().y);
        events.push_back(event);
    }
};

// Writes x, y, z and a filler 0, the same four numbers as RecordingInput's tilt.
class TiltLog : public AccelerometerDelegate {
  public:
    Events events;
    void didAccelerate(const Acceleration& a) override { events.push_back(xy(a.x, a.y) + "," + xy(a.z, 0)); }
};

// The window's input into the player, as lumeko-player wires it, down to the engine: the view maps
// its 1024 x 768 pixels onto a 512 x 384 design area, y up.
class WindowIntoEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        view = GLView::createOffscreen(Size(kWidth, kHeight));
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(view && view->isOpenGLReady()) << "no offscreen GL context";
        // Halves both axes, so a pixel x,y arrives as x / 2, (768 - y) / 2.
        view->setDesignResolutionSize(kWidth / 2, kHeight / 2, kResolutionExactFit);
        GLView* raw = view.get();
        // The dispatcher is shared by the whole process and gets a bare pointer to the view, so
        // TearDown has to take the converter away before the view goes.
        TouchDispatcher::getInstance()->setViewToGLConverter(
            [raw](const Point& p) { return raw->convertScreenToGL(p); });
        TouchDispatcher::getInstance()->addStandardDelegate(&touches, 0);
        Accelerometer::getInstance()->setDelegate(&tilts);
    }
    void TearDown() override {
        SDL_SetModState(KMOD_NONE);
        // The fixture's members are destroyed after TearDown, so their addresses are withdrawn
        // from the shared accelerometer and dispatcher here. Cancelling the touches keeps one left
        // down by a failed test out of the next test's count.
        Accelerometer::getInstance()->setDelegate(nullptr);
        TouchDispatcher::getInstance()->removeDelegate(&touches);
        TouchDispatcher::getInstance()->cancelAllTouches();
        TouchDispatcher::getInstance()->setViewToGLConverter(nullptr);
    }
    // The events of one frame, and the frame's touches handed on as the frame loop does.
    void feed(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& event : events)
            window.handle(event, kWidth, kHeight);
        // Called once after all events of the frame, which lets the moves of both fingers go out
        // as one event.
        player.deliverTouches();
    }

    RefPtr<GLView> view;
    TouchLog touches;
    TiltLog tilts;
    DesktopPlayer player{PlayerOptions{}};
    // The hooks are left empty, so these tests cover just the input that goes to the player.
    WindowInput window{&player, {}};
};

} // namespace

// The press at 612,384 becomes 306,192 and its second finger at 672,384 becomes 336,192. Moving to
// 712,484 mirrors around 642,384 to 572,284, which gives 356,142 and 286,242 in design points.
TEST_F(WindowIntoEngine, APinchReachesTheEngineAsTwoTouchesInDesignPoints) {
    SDL_SetModState(KMOD_LCTRL);
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 612, 384)});
    EXPECT_EQ(TouchDispatcher::getInstance()->activeTouchCount(), 2u);
    // A move and a release in the same frame still arrive as two events, "moved" and then "ended".
    feed({mouseMotion(712, 484), mouseButton(SDL_MOUSEBUTTONUP, 812, 584)});
    // Both fingers of a frame in one event, as a device sends them.
    EXPECT_EQ(touches.events,
              (Events{"began 0@306,192 1@336,192", "moved 0@356,142 1@286,242", "ended 0@406,92 1@236,292"}));
    EXPECT_EQ(TouchDispatcher::getInstance()->activeTouchCount(), 0u);
}

// The finger at 0.5,0.25 is pixel 512,192, so 256,288 with y up. Going down and up within one
// frame must not lose the touch. The up arrow's tilt keeps y at +1, without the flip that touches
// get.
TEST_F(WindowIntoEngine, AFingerAndATiltReachTheEngine) {
    feed({finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f), finger(SDL_FINGERUP, 5, 0.5f, 0.25f), keyDown(SDLK_LEFT),
          keyDown(SDLK_UP)});
    const std::string id = std::to_string(WindowInput::kFirstFingerId);
    EXPECT_EQ(touches.events, (Events{"began " + id + "@256,288", "ended " + id + "@256,288"}));
    EXPECT_EQ(tilts.events, (Events{"-1,0,0,0", "0,1,0,0"}));
}
