#include "hosts/desktop/ScriptRunner.h"
#include "hosts/desktop/ScriptInput.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Writes each call as "frame:what", so that a test reads the whole timeline at once.
class RecordingInput : public ScriptInput {
  public:
    int frame = 0;
    std::vector<std::string> events;

    void add(const std::string& what) { events.push_back(std::to_string(frame) + ":" + what); }
    static std::string xy(float x, float y) {
        char text[64];
        std::snprintf(text, sizeof text, "%g,%g", x, y);
        return text;
    }
    void touchDown(int id, float x, float y) override { add("down" + std::to_string(id) + "@" + xy(x, y)); }
    void touchMove(int id, float x, float y) override { add("move" + std::to_string(id) + "@" + xy(x, y)); }
    void touchUp(int id, float x, float y) override { add("up" + std::to_string(id) + "@" + xy(x, y)); }
    void touchCancel(int id) override { add("cancel" + std::to_string(id)); }
    void accelerate(double x, double y, double z) override {
        add("acc" + xy(static_cast<float>(x), static_cast<float>(y)) + "," + xy(static_cast<float>(z), 0));
    }
    void blow() override { add("blow"); }
    void firstPage() override { add("first"); }
    void exitBook() override { add("exit"); }
    void enterBackground() override { add("background"); }
    void enterForeground() override { add("foreground"); }
    void orientationChanged() override { add("orientation"); }
    void screenshot(const std::string& path) override { add("shot " + path); }
    void pressKey(int key) override { add(std::string("key ") + SDL_GetKeyName(key)); }
};

// Runs the script at 60 frames a second until it finishes (or maxFrames); returns the frame count.
int play(const std::string& text, RecordingInput& input, int maxFrames = 1000) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.parse(text, error)) << error;
    ScriptRunner runner(script.commands(), &input);
    for (input.frame = 0; input.frame < maxFrames; ++input.frame) {
        runner.runFrame(input.frame == 0 ? 0 : 1.0 / 60);
        if (runner.isFinished()) return input.frame + 1;
    }
    return maxFrames;
}

using Events = std::vector<std::string>;

} // namespace

TEST(ScriptRunner, WaitsCountVirtualSecondsAndFrames) {
    RecordingInput input;
    int frames = play("blow\nwait 0.5\nblow\nframes 3\nblow\nwait 0\nframes 0\nblow\nwait 0.01\nblow", input);
    EXPECT_EQ(input.events, (Events{"0:blow", "30:blow", "33:blow", "33:blow", "34:blow"}));
    EXPECT_EQ(frames, 35);
}

TEST(ScriptRunner, TapTakesOneFrameAndDragMovesEveryFrame) {
    RecordingInput input;
    play("tap 10 20\ndrag 0 0 60 30 0.05\nblow", input);
    EXPECT_EQ(input.events, (Events{"0:down0@10,20", "1:up0@10,20", "1:down0@0,0", "2:move0@20,10",
                                    "3:move0@40,20", "4:move0@60,30", "4:up0@60,30", "4:blow"}));
}

TEST(ScriptRunner, ZeroLengthDragStillMovesOnceBeforeItsUp) {
    RecordingInput input;
    play("drag 1 2 3 4 0", input);
    EXPECT_EQ(input.events, (Events{"0:down0@1,2", "1:move0@3,4", "1:up0@3,4"}));
}

TEST(ScriptRunner, TapAndDragTakeAFingerTheScriptDoesNotHold) {
    RecordingInput input;
    play("down 0 5 5\ndown 1 6 6\ntap 7 7\nup 0 5 5\nup 1 6 6", input);
    EXPECT_EQ(input.events,
              (Events{"0:down0@5,5", "0:down1@6,6", "0:down2@7,7", "1:up2@7,7", "1:up0@5,5", "1:up1@6,6"}));
}

TEST(ScriptRunner, ShakeIsABurstEndingAtRestAndTiltSetsTheRest) {
    RecordingInput input;
    play("shake\ntilt 0.5 -0.5 -0.7\nshake", input);
    EXPECT_EQ(input.events,
              (Events{"0:acc2,-1,0,0", "1:acc-2,-1,0,0", "2:acc2,-1,0,0", "3:acc-2,-1,0,0", "4:acc0,-1,0,0",
                      "4:acc0.5,-0.5,-0.7,0", "4:acc2,-0.5,-0.7,0", "5:acc-2,-0.5,-0.7,0",
                      "6:acc2,-0.5,-0.7,0", "7:acc-2,-0.5,-0.7,0", "8:acc0.5,-0.5,-0.7,0"}));
}

TEST(ScriptRunner, ImmediateCommandsRunInOrderInOneFrame) {
    RecordingInput input;
    int frames = play("down 3 1 1\nmove 3 2 2\ncancel 3\nfirst\nbackground\nforeground\norientation\n"
                      "screenshot a.png\nkey PageDown\nkey .\nexit",
                      input);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(input.events,
              (Events{"0:down3@1,1", "0:move3@2,2", "0:cancel3", "0:first", "0:background", "0:foreground",
                      "0:orientation", "0:shot a.png", "0:key PageDown", "0:key .", "0:exit"}));
}

TEST(ScriptRunner, WaitFollowsRealElapsedTimeInAWindow) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("wait 0.1\nblow", error));
    RecordingInput input;
    ScriptRunner runner(script.commands(), &input);
    runner.runFrame(0);
    runner.runFrame(0.04);
    runner.runFrame(0.05);
    EXPECT_TRUE(input.events.empty());
    runner.runFrame(0.02);
    EXPECT_EQ(input.events.size(), 1u);
    EXPECT_TRUE(runner.isFinished());
}
