#include "PlayerRun.h"
#include "tests/support/TestFiles.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const Rgb kBackdrop{0xe0, 0xe0, 0xe0};
const Rgb kBar{0xd0, 0x20, 0x20};
const Rgb kDot{0x20, 0xa0, 0x40};
const Rgb kRed{0xff, 0, 0}, kGreen{0, 0xff, 0}, kBlue{0, 0, 0xff}, kYellow{0xff, 0xff, 0};

// Plays one of the fixture books of tests/books/ in a scratch folder of its own.
class FixtureBook : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = scratchFolder(std::string("fixture-") + info->name());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_dir);
    }

    std::string shot(const std::string& name) const { return (m_dir / (name + ".png")).string(); }
    Screenshot load(const std::string& name) const {
        Screenshot s;
        EXPECT_TRUE(s.load(shot(name))) << shot(name);
        return s;
    }
    PlayerRun play(const std::string& book, const std::string& script,
                   const std::vector<std::string>& options = {}) const {
        PlayerRun run =
            PlayerRun::play(stageFixtureBook(book, m_dir.string()), script, m_dir.string(), options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.traceValid);
        return run;
    }

    fs::path m_dir;
};

double timeOf(const JsonValue* e) {
    return e ? (*e)["t"].number : -1;
}
int frameOf(const JsonValue* e) {
    return e ? static_cast<int>((*e)["frame"].number) : -1;
}

// A press at (x, y), a move by (dx, dy) after `frames` frames, and the release there.
std::string gesture(int x, int y, int dx, int dy, int frames) {
    std::ostringstream s;
    s << "wait 0.2\ndown 1 " << x << ' ' << y << "\nframes " << frames << "\nmove 1 " << x + dx << ' '
      << y + dy << "\nframes 1\nup 1 " << x + dx << ' ' << y + dy << "\nwait 0.3\n";
    return s.str();
}

} // namespace

// A finger that moves less than 10 units of the picture it went down on is still a tap; the units
// are the picture's own, so on a picture shown at scale 2 a move of 15 screen points is a tap too.
TEST_F(FixtureBook, TapOrReleaseDependsOnTheMoveInThePicturesUnits) {
    struct Case {
        int tag, x, y, move;
        bool tap;
    };
    const Case cases[] = {
        {2, 200, 384, 5, true},   {2, 200, 384, 15, false}, {3, 500, 384, 15, true},
        {3, 500, 384, 25, false}, {2, 200, 384, 9, true},   {2, 200, 384, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tag " + std::to_string(c.tag) + " moved " + std::to_string(c.move));
        PlayerRun run = play("touch_rules", gesture(c.x, c.y, c.move, 0, 2));
        EXPECT_EQ(run.startedTriggers(c.tag, 30).size(), c.tap ? 1u : 0u);
        EXPECT_EQ(run.startedTriggers(c.tag, 21).size(), c.tap ? 0u : 1u)
            << "a moved touch is released, not tapped";
        EXPECT_EQ(run.actions(c.tag, "start", 25).size(), 1u) << "exactly one of the two waits runs";
    }
}

// A move of 100 points 3 frames (0.05 s) after the last touch event is 2000 points per second, a
// swipe; the same move after 6 frames (0.1 s) is 1000 points per second, none.
TEST_F(FixtureBook, SwipesNeedMoreThan1500PointsPerSecond) {
    struct Case {
        const char* name;
        int dx, dy, frames;
        std::vector<int> offered; // the swipe triggers that started the pad's waits, in number order
    };
    const Case cases[] = {
        {"right, 2000/s", 100, 0, 3, {40, 42}},          {"left, 2000/s", -100, 0, 3, {40, 41}},
        {"up the screen, 2000/s", 0, -100, 3, {40, 43}}, {"down the screen, 2000/s", 0, 100, 3, {40, 44}},
        {"diagonal: no direction", 100, -100, 3, {40}},  {"right, 1000/s", 100, 0, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRun run = play("touch_rules", gesture(800 - c.dx / 2, 384 - c.dy / 2, c.dx, c.dy, c.frames));
        std::vector<int> offered;
        for (int trigger = 40; trigger <= 44; ++trigger)
            if (!run.startedTriggers(4, trigger).empty()) offered.push_back(trigger);
        EXPECT_EQ(offered, c.offered);
    }
}

// Two fingers that move in the same frames reach the page as one event per frame, as a device
// sends them, so each finger's move is measured over the frame and both swipe.
TEST_F(FixtureBook, TwoFingersSwipingInOneFrameBothSwipe) {
    PlayerRun run = play("touch_rules", "wait 0.2\ndown 1 750 384\ndown 2 750 640\nframes 1\n"
                                        "move 1 800 384\nmove 2 800 640\nframes 1\n"
                                        "move 1 850 384\nmove 2 850 640\nframes 1\n"
                                        "up 1 850 384\nup 2 850 640\nwait 0.3\n");
    for (int tag : {4, 5}) {
        SCOPED_TRACE("pad " + std::to_string(tag));
        EXPECT_FALSE(run.startedTriggers(tag, 42).empty()) << "a swipe to the right";
        EXPECT_FALSE(run.startedTriggers(tag, 40).empty()) << "a swipe";
    }
}

// The script starts once the first page is on screen: a tap at its time 0 finds the page's objects.
TEST_F(FixtureBook, ATapAtTimeZeroReachesItsObject) {
    PlayerRun run = play("touch_rules", "tap 200 384\nwait 0.3\n");
    const auto taps = run.startedTriggers(2, 30);
    ASSERT_EQ(taps.size(), 1u);
    int shown = -1;
    for (const JsonValue* e : run.events("page"))
        if ((*e)["phase"].text == "shown" && shown < 0) shown = frameOf(e);
    EXPECT_EQ(shown, 0);
    // Pressed in the frame after the page was shown, lifted in the next.
    EXPECT_EQ(frameOf(taps[0]), shown + 2);
}

TEST_F(FixtureBook, StateChangesChainActionsOneAfterTheOther) {
    PlayerRun run =
        play("chains", "wait 0.2\ntap 150 300\nwait 0.1\ntap 150 600\nwait 0.1\ntap 800 400\nwait 2\n");
    const std::vector<std::pair<int, int>> chain = {{1, 2}, {2, 3}, {3, 4}};
    EXPECT_EQ(run.states(10), chain);
    const JsonValue* tapped = run.startedTriggers(10, 30).empty() ? nullptr : run.startedTriggers(10, 30)[0];
    const JsonValue* b = run.firstState(10, 1, 2);
    const JsonValue* c = run.firstState(10, 2, 3);
    const JsonValue* d = run.firstState(10, 3, 4);
    ASSERT_TRUE(tapped && b && c && d);
    // Jump 0.3 s, move 0.4 s, wait 0.5 s: each link starts when the one before ends.
    EXPECT_NEAR(timeOf(b) - timeOf(tapped), 0.3, 0.05);
    EXPECT_NEAR(timeOf(c) - timeOf(b), 0.4, 0.05);
    EXPECT_NEAR(timeOf(d) - timeOf(c), 0.5, 0.05);
    auto movesStarted = run.actions(10, "start", 4);
    ASSERT_EQ(movesStarted.size(), 1u);
    EXPECT_EQ(frameOf(movesStarted[0]), frameOf(b))
        << "the next link starts inside the end of the one before";
    auto waitsStarted = run.actions(10, "start", 25);
    ASSERT_EQ(waitsStarted.size(), 1u);
    EXPECT_EQ(frameOf(waitsStarted[0]), frameOf(c));

    // Repeated three times, the state changes once, at the very end.
    const std::vector<std::pair<int, int>> once = {{1, 2}};
    EXPECT_EQ(run.states(11), once);
    const JsonValue* repeated = run.firstState(11, 1, 2);
    ASSERT_FALSE(run.startedTriggers(11, 30).empty());
    EXPECT_NEAR(timeOf(repeated) - timeOf(run.startedTriggers(11, 30)[0]), 0.6, 0.05);

    // Repeated forever: never an end, never a state.
    EXPECT_EQ(run.actions(12, "start", 21).size(), 1u);
    EXPECT_TRUE(run.actions(12, "end").empty());
    EXPECT_TRUE(run.states(12).empty());
}

namespace {
// Mean x of the bar's red points on one row near its top end; -1 when there are none.
double barCentreOnRow(const Screenshot& s, int y) {
    double sum = 0;
    int n = 0;
    for (int x = 100; x < 400; ++x)
        if (near(s.at(x, y), kBar)) {
            sum += x;
            ++n;
        }
    return n ? sum / n : -1;
}
} // namespace

// Two overlapping waddles leave the bar at the angle it had before the first; a blink of count 3
// in 1.2 s hides the dot every other 0.2 s and ends with it shown.
TEST_F(FixtureBook, WaddlesRestoreTheAngleAndBlinksEndVisible) {
    std::ostringstream script;
    script << "wait 0.2\nscreenshot " << shot("rest")
           << "\ntap 250 384\nwait 0.3\ntap 600 600\nwait 0.2\nscreenshot " << shot("mid1")
           << "\nwait 0.15\nscreenshot " << shot("mid2") << "\nwait 1.5\nscreenshot " << shot("after")
           << "\ntap 600 250\nwait 0.3\nscreenshot " << shot("blink1") << "\nwait 0.2\nscreenshot "
           << shot("blink2") << "\nwait 0.2\nscreenshot " << shot("blink3") << "\nwait 0.8\nscreenshot "
           << shot("blink4") << "\n";
    PlayerRun run = play("waddle_blink", script.str());
    EXPECT_EQ(run.actions(20, "end", 21).size(), 2u);

    const int row = 300; // 16 points below the bar's top end (the bar spans 284..484)
    const double rest = barCentreOnRow(load("rest"), row);
    ASSERT_NEAR(rest, 249.5, 1.5);
    const double mid1 = barCentreOnRow(load("mid1"), row), mid2 = barCentreOnRow(load("mid2"), row);
    EXPECT_TRUE(std::abs(mid1 - rest) > 5 || std::abs(mid2 - rest) > 5)
        << "the bar waddles: " << mid1 << ", " << mid2 << " against " << rest;
    EXPECT_NEAR(barCentreOnRow(load("after"), row), rest, 1.0) << "back at its resting angle";
    EXPECT_TRUE(near(load("after").at(225, 292), kBackdrop));
    EXPECT_TRUE(near(load("after").at(275, 292), kBackdrop));

    struct Blink {
        const char* shot;
        bool shown;
    };
    for (const Blink& b :
         {Blink{"blink1", false}, Blink{"blink2", true}, Blink{"blink3", false}, Blink{"blink4", true}}) {
        SCOPED_TRACE(b.shot);
        Rgb centre = load(b.shot).at(600, 250);
        EXPECT_TRUE(near(centre, b.shown ? kDot : kBackdrop)) << describe(centre);
    }
    auto ended = run.actions(22, "end", 27);
    auto started = run.actions(22, "start", 27);
    ASSERT_EQ(ended.size(), 1u);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NEAR(timeOf(ended[0]) - timeOf(started[0]), 1.2, 0.05);
}

// Eases whose curves leave 0..1 carry each motion past its end on the way, and every motion still
// ends exactly on its target: the turns at 90 degrees, the flips wholly mirrored and back, the
// scale at 2, the move on its point, the jump on the ground.
TEST_F(FixtureBook, OvershootingEasesEndEveryMotionOnItsTarget) {
    std::ostringstream script;
    script << "wait 0.5\nscreenshot " << shot("mid") << "\nwait 2\nscreenshot " << shot("end") << "\n";
    PlayerRun run = play("eases", script.str());
    struct End {
        int tag, type;
        size_t index; // which end of this target
        const char* field;
        double value;
    };
    const End ends[] = {
        {30, 11, 0, "rotation", 90}, {31, 11, 0, "rotation", 90}, {32, 11, 0, "rotation", 90},
        {33, 11, 0, "rotation", 90}, {34, 28, 0, "scaleX", -1},   {34, 28, 1, "scaleX", 1},
        {40, 12, 0, "scaleX", 2},    {41, 4, 0, "x", 750},        {42, 26, 0, "y", 168},
    };
    for (const End& e : ends) {
        SCOPED_TRACE("tag " + std::to_string(e.tag) + " " + e.field);
        auto ended = run.actions(e.tag, "end", e.type);
        ASSERT_GT(ended.size(), e.index);
        EXPECT_NEAR(number(*ended[e.index], {e.field}), e.value, 0.01);
    }

    Screenshot mid = load("mid"), end = load("end");
    // Halfway the out-back scale is past 2: the 80-point dot is wider than 160 points.
    EXPECT_TRUE(near(mid.at(350 - 82, 550), kDot)) << describe(mid.at(350 - 82, 550));
    EXPECT_TRUE(near(end.at(350 - 82, 550), kBackdrop)) << describe(end.at(350 - 82, 550));
    for (int x : {150, 400, 650, 900}) {
        SCOPED_TRACE("bar at " + std::to_string(x));
        EXPECT_TRUE(near(end.at(x - 90, 200), kBar)) << "lies flat: " << describe(end.at(x - 90, 200));
        EXPECT_TRUE(near(end.at(x, 140), kBackdrop)) << describe(end.at(x, 140));
    }
    EXPECT_TRUE(near(end.at(132, 550), kBar) && near(end.at(168, 550), kBar)) << "flipped back to full width";
    EXPECT_TRUE(near(end.at(750, 550), kDot) && near(end.at(550, 550), kBackdrop));
    EXPECT_TRUE(near(end.at(900, 600), kDot));
}

// A sensor is an invisible zone that still fires: a dot moved in and out of it grows and shrinks,
// and the zone itself can be moved (onto a resting dot, which jumps), waddled, blinked and flipped.
// Painted only when the player is asked to show sensors.
TEST_F(FixtureBook, InvisibleSensorsFireAndTakeMotionsOfTheirOwn) {
    std::ostringstream script;
    script << "wait 0.2\nscreenshot " << shot("start")
           << "\ntap 300 384\nwait 1.5\ntap 80 100\nwait 0.5\nscreenshot " << shot("moved")
           << "\ntap 80 250\nwait 0.1\nscreenshot " << shot("waddling")
           << "\nwait 0.5\ntap 80 400\nwait 0.6\ntap 80 550\nwait 0.6\n";
    const Rgb kZone{0, 0, 0xff};
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "zones shown" : "in play");
        PlayerRun run = play("sensors", script.str(),
                             shown ? std::vector<std::string>{"--show-sensors"} : std::vector<std::string>{});
        EXPECT_EQ(run.startedTriggers(71, 51).size(), 1u) << "the dot entered the zone";
        EXPECT_EQ(run.startedTriggers(71, 52).size(), 1u) << "and left it";
        EXPECT_EQ(run.actions(71, "end", 12).size(), 2u);
        EXPECT_EQ(run.startedTriggers(73, 51).size(), 1u) << "the moved zone reached the resting dot";

        struct End {
            int type;
            const char* field;
            double value;
        };
        for (const End& e : {End{4, "x", 200}, End{4, "y", 20}, End{21, "rotation", 0},
                             End{27, "opacity", 255}, End{28, "scaleX", -1}}) {
            SCOPED_TRACE(std::string("sensor action ") + std::to_string(e.type) + " " + e.field);
            auto ended = run.actions(70, "end", e.type);
            ASSERT_EQ(ended.size(), 1u);
            EXPECT_NEAR(number(*ended[0], {e.field}), e.value, 0.01);
        }

        Screenshot start = load("start"), moved = load("moved"), waddling = load("waddling");
        EXPECT_EQ(near(start.at(700, 384), kZone, 8), shown) << describe(start.at(700, 384));
        EXPECT_EQ(near(moved.at(380, 560), kZone, 8), shown) << describe(moved.at(380, 560));
        EXPECT_TRUE(near(moved.at(700, 384), kBackdrop));
        EXPECT_EQ(near(waddling.at(300, 600), kZone, 8), shown) << describe(waddling.at(300, 600));
        EXPECT_TRUE(near(waddling.at(205, 553), kBackdrop)) << "the zone is turned away from its corner";
    }
}

// Stopping an object's actions stops the sound its sound action played, the way it was played: the
// long tone through the host only (its id, 1, is also the engine's first short effect, which plays
// on), the short tone through the engine only.
TEST_F(FixtureBook, StoppingASoundActionStopsOnlyItsOwnSound) {
    PlayerRun run =
        play("sound_stops", "wait 0.2\ntap 300 300\nwait 0.1\ntap 700 300\nwait 0.2\ntap 700 550\n"
                            "wait 0.3\ntap 300 550\nwait 0.3\n");
    std::vector<std::string> stops;
    for (const JsonValue* e : run.events("host"))
        if ((*e)["name"].text == "stopLongSoundEffect")
            stops.push_back("host " + (*e)["args"].items.at(0).text);
    for (const JsonValue* e : run.events("sound"))
        if ((*e)["op"].text == "stop-effect") {
            stops.push_back("engine " + (*e)["path"].text);
            EXPECT_TRUE((*e)["playing"].boolean) << "the short tone still played when its own stop came";
            EXPECT_EQ(number(*e, {"id"}), 1) << "the engine's first effect: the id the long tone has too";
        }
    const std::string sounds = (m_dir / "sound_stops" / "sounds").string() + "/";
    EXPECT_EQ(stops,
              (std::vector<std::string>{"host " + sounds + "long.ogg", "engine " + sounds + "beep.ogg"}));
}

// Sheet mode runs the given frames over the duration and keeps the last; sequence mode shows each
// listed frame for the delay and puts back the frame it found.
TEST_F(FixtureBook, SheetAndSequenceAnimationsOfAVersion2Book) {
    std::ostringstream script;
    script << "wait 0.2\nscreenshot " << shot("before") << "\ntap 200 500\nwait 0.1\nscreenshot "
           << shot("sheet1") << "\nwait 0.2\nscreenshot " << shot("sheet2") << "\nwait 0.2\nscreenshot "
           << shot("sheet3") << "\nwait 0.4\nscreenshot " << shot("sheetEnd")
           << "\ntap 500 500\nwait 0.45\nscreenshot " << shot("seq1") << "\nwait 0.3\nscreenshot "
           << shot("seq2") << "\nwait 0.45\nscreenshot " << shot("seqEnd") << "\n";
    PlayerRun run = play("animation_modes", script.str());
    struct Frame {
        const char* shot;
        int x;
        Rgb colour;
    };
    const Frame frames[] = {
        {"before", 200, kRed},    {"before", 500, kRed},      {"sheet1", 200, kGreen}, {"sheet2", 200, kBlue},
        {"sheet3", 200, kYellow}, {"sheetEnd", 200, kYellow}, {"seq1", 500, kBlue},    {"seq2", 500, kGreen},
        {"seqEnd", 500, kRed},    {"seqEnd", 200, kYellow},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(std::string(f.shot) + " at x " + std::to_string(f.x));
        Rgb c = load(f.shot).at(f.x, 300);
        EXPECT_TRUE(near(c, f.colour)) << describe(c);
    }
    EXPECT_EQ(run.actions(30, "end", 32).size(), 1u);
    EXPECT_EQ(run.actions(31, "end", 32).size(), 1u);
}

// A book of format 1.5 animates numbered files, each shown for the delay, and keeps the last.
TEST_F(FixtureBook, NumberedFilesAnimationOfAnOlderBook) {
    std::ostringstream script;
    script << "wait 0.2\ntap 200 300\nwait 0.25\nscreenshot " << shot("second") << "\nwait 0.6\nscreenshot "
           << shot("end") << "\n";
    PlayerRun run = play("animation_files", script.str());
    Rgb second = load("second").at(200, 300), end = load("end").at(200, 300);
    EXPECT_TRUE(near(second, kGreen)) << describe(second);
    EXPECT_TRUE(near(end, kBlue)) << describe(end);
    EXPECT_EQ(run.actions(40, "end", 32).size(), 1u);
}

// Each broken action does nothing, or plays as the reader's rules say, and the page plays on.
TEST_F(FixtureBook, BrokenActionsLeaveThePagePlaying) {
    std::ostringstream script;
    script << "wait 0.2\n";
    for (const char* at : {"150 200", "350 200", "550 200", "750 200", "150 550", "450 650"})
        script << "tap " << at << "\nwait 0.5\n";
    script << "tap 700 600\nwait 0.6\nscreenshot " << shot("end") << "\n";
    PlayerRun run = play("bad_input", script.str());

    EXPECT_EQ(run.pagesShown(), std::vector<int>{0});
    for (const JsonValue* e : run.events("page"))
        EXPECT_NE((*e)["phase"].text, "exit") << "the page is never left";
    // What the trace shows of each: how the action fared, and whether its target changed state.
    enum class Fate { NeverMatches, RefusedAndLogged, Plays, PlaysAndLogged };
    struct Case {
        const char* what;
        int owner, target;
        Fate fate;
    };
    const Case cases[] = {
        {"target tag names nothing", 50, 99, Fate::NeverMatches},
        {"sound not preloaded", 51, 51, Fate::RefusedAndLogged},
        {"animation picture missing", 52, 52, Fate::RefusedAndLogged},
        {"repeat 0 reads as once", 53, 53, Fate::Plays},
        {"negative duration plays as none", 54, 54, Fate::PlaysAndLogged},
        {"frame outside the sheet", 57, 55, Fate::RefusedAndLogged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto taps = run.triggers(c.owner, 30);
        ASSERT_EQ(taps.size(), 1u);
        EXPECT_EQ(triggerStartedSomething(*taps[0]), c.fate != Fate::NeverMatches);
        const bool plays = c.fate == Fate::Plays || c.fate == Fate::PlaysAndLogged;
        EXPECT_EQ(run.actions(c.target, "start").size() > 0, plays);
        EXPECT_EQ(run.states(c.target).size() > 0, plays);
        if (c.fate != Fate::RefusedAndLogged && c.fate != Fate::PlaysAndLogged) continue;
        auto said = run.actions(c.target, plays ? "built" : "refused");
        ASSERT_FALSE(said.empty());
        bool logged = false;
        for (const JsonValue* e : run.events("log"))
            logged |= (*e)["frame"].number == (*said[0])["frame"].number;
        EXPECT_TRUE(logged) << "the log says what was wrong";
    }
    // The move of no time ends on its first step, on its point, and the chain goes on.
    EXPECT_EQ(run.states(54), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
    auto moved = run.actions(54, "end", 4), started = run.actions(54, "start", 4);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_LE(frameOf(moved[0]) - frameOf(started[0]), 1);
    EXPECT_EQ(number(*moved[0], {"x"}), 300);
    EXPECT_TRUE(run.actions(99, "start").empty());
    for (const JsonValue* e : run.events("sound"))
        EXPECT_EQ((*e)["path"].text.find("missing.wav"), std::string::npos) << "nothing plays a missing file";

    // The probe still moves to 900, 600 and changes its state.
    EXPECT_EQ(run.states(56), (std::vector<std::pair<int, int>>{{1, 2}}));
    Screenshot end = load("end");
    EXPECT_TRUE(near(end.at(900, 600), kDot)) << describe(end.at(900, 600));
    EXPECT_TRUE(near(end.at(700, 600), kBackdrop)) << describe(end.at(700, 600));
    EXPECT_TRUE(near(end.at(300, 550), kDot)) << describe(end.at(300, 550));
    EXPECT_TRUE(near(end.at(150, 550), kBackdrop)) << describe(end.at(150, 550));
}

// Leaving the book ends the run cleanly whatever fires the exit: a tap, the state change at the end
// of a wait, or a page appearing. The host's exit is the run's last host call, in the exit's frame,
// and the script's remaining second never plays.
TEST_F(FixtureBook, LeavingTheBookEndsTheRunWhateverFiresTheExit) {
    struct Case {
        const char* how;
        int x;
        int tag;     // the object whose exit action runs
        int trigger; // the trigger that fired it
    };
    for (const Case& c :
         {Case{"tap", 200, 10, 30}, Case{"state change", 500, 11, 6}, Case{"page appeared", 800, 20, 7}}) {
        SCOPED_TRACE(c.how);
        PlayerRun run = play("exit_book", "wait 0.2\ntap " + std::to_string(c.x) + " 384\nwait 1\n");
        ASSERT_FALSE(run.events("host").empty());
        const JsonValue* exit = run.events("host").back();
        EXPECT_EQ((*exit)["name"].text, "exit");
        EXPECT_FALSE(run.startedTriggers(c.tag, c.trigger).empty());
        EXPECT_EQ(frameOf(&run.trace.back()), frameOf(exit)) << "nothing runs after the exit";
        EXPECT_LT(timeOf(exit), 1.0);
    }
}
