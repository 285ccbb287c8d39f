#include "PlayerRun.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const Rgb kBackdrop{0xe0, 0xe0, 0xe0};
const Rgb kPad{0x20, 0x60, 0xc0};
const Rgb kBar{0xd0, 0x20, 0x20};
const Rgb kDot{0x20, 0xa0, 0x40};

// Where a colour shows on one row (or column) of a screenshot: its first and last point, or
// nothing (first > last).
struct Span {
    int first = 1 << 20, last = -1;
    bool empty() const { return first > last; }
    int middle() const { return (first + last) / 2; }
};

Span rowSpan(const Screenshot& s, int y, const Rgb& colour, int from = 0, int to = 1 << 20) {
    Span span;
    for (int x = std::max(from, 0); x < std::min(to, s.width()); ++x) {
        if (!near(s.at(x, y), colour, 24)) continue;
        span.first = std::min(span.first, x);
        span.last = x;
    }
    return span;
}

// Some point within `r` of (x, y) shows the colour.
bool showsNear(const Screenshot& s, int x, int y, int r, const Rgb& colour) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (near(s.at(x + dx, y + dy), colour, 24)) return true;
    return false;
}

Span columnSpan(const Screenshot& s, int x, const Rgb& colour) {
    Span span;
    for (int y = 0; y < s.height(); ++y) {
        if (!near(s.at(x, y), colour, 24)) continue;
        span.first = std::min(span.first, y);
        span.last = y;
    }
    return span;
}

// Plays the physics fixture book (tests/books/physics: a box that falls, a sign pinned at its top
// middle at (400, 150), a pad on springs at (650, 300) that shoots when pulled past 120 points, a
// dot that floats and is dragged) under a script, screenshots named in it written to a scratch
// folder of the test's own.
class PhysicsBook : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = scratchFolder(std::string("physics-book-") + info->name());
    }
    std::string shot(const std::string& name) const { return m_dir + name + ".png"; }
    Screenshot load(const std::string& name) const {
        Screenshot s;
        EXPECT_TRUE(s.load(shot(name))) << shot(name);
        return s;
    }
    // `@name` in the script stands for the path of the screenshot `name`.
    PlayerRun play(const std::string& book, std::string script) const {
        for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at)) {
            size_t end = script.find('\n', at);
            script.replace(at, end - at, shot(script.substr(at + 1, end - at - 1)));
        }
        PlayerRun run = PlayerRun::play(stageFixtureBook(book, m_dir), script, m_dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.traceValid);
        return run;
    }
    // A finger down at (x, y), moved in `steps` even steps to (tx, ty), a frame apart.
    static std::string pull(int x, int y, int tx, int ty, int steps) {
        std::ostringstream s;
        s << "down 1 " << x << ' ' << y << '\n';
        for (int i = 1; i <= steps; ++i)
            s << "frames 1\nmove 1 " << x + (tx - x) * i / steps << ' ' << y + (ty - y) * i / steps << '\n';
        return s.str();
    }

    std::string m_dir;
};

} // namespace

// The box falls onto the bottom edge and rests there; the sign, pushed aside, swings about its pin,
// which stays where it was.
TEST_F(PhysicsBook, ABoxRestsOnTheBottomEdgeAndThePinnedSignSwingsAboutItsPin) {
    play("physics", "wait 3\nscreenshot @rest\n" + pull(400, 340, 520, 340, 8) +
                        "up 1 520 340\nframes 6\nscreenshot @swing\nwait 0.4\nscreenshot @later\n");
    Screenshot rest = load("rest");
    const Span box = columnSpan(rest, 150, kPad);
    EXPECT_NEAR(box.last, 767, 2) << "the box's bottom on the bottom edge";
    EXPECT_NEAR(box.last - box.first, 99, 2);
    EXPECT_TRUE(near(rest.at(400, 340), kBar)) << "the sign hangs down";

    Screenshot swing = load("swing");
    Screenshot later = load("later");
    for (const Screenshot* s : {&rest, &swing, &later})
        EXPECT_TRUE(showsNear(*s, 400, 150, 3, kBar)) << "the top of the sign stays at its pin";
    EXPECT_TRUE(near(swing.at(400, 340), kBackdrop)) << "its lower end has swung away";
    const Span lower = rowSpan(swing, 250, kBar);
    ASSERT_FALSE(lower.empty());
    EXPECT_GT(lower.middle(), 430) << "swung to the right";
    EXPECT_GT(swing.differenceTo(later), 0.001) << "still swinging";
}

// Pulled to the left past its reach, the pad is shot to the right: half the pull vector, opposite
// to the pull, and through the right edge.
TEST_F(PhysicsBook, TheSpringShotFliesOppositeToThePull) {
    play("physics", "wait 0.5\nscreenshot @rest\n" + pull(650, 300, 250, 300, 40) +
                        "frames 4\nscreenshot @flying\nwait 1\nscreenshot @gone\n");
    Screenshot rest = load("rest");
    EXPECT_NEAR(rowSpan(rest, 300, kPad, 500).middle(), 650, 2);
    Screenshot flying = load("flying");
    const Span pad = rowSpan(flying, 300, kPad, 500);
    ASSERT_FALSE(pad.empty()) << "still on the page, a few frames after the shot";
    EXPECT_GT(pad.middle(), 700) << "to the right of its rest, away from the pull";
    Screenshot gone = load("gone");
    for (int y : {200, 300, 400, 500, 600, 700})
        EXPECT_TRUE(rowSpan(gone, y, kPad, 500).empty()) << "through the wall, row " << y;
}

// The dot follows the finger up the page and falls back once it is let go.
TEST_F(PhysicsBook, ABodyFollowsTheFingerAndFallsWhenReleased) {
    play("physics", "wait 2\n" + pull(880, 728, 700, 350, 30) +
                        "wait 0.6\nscreenshot @held\nup 1 700 350\nwait 2\nscreenshot @fallen\n");
    Screenshot held = load("held");
    const Span across = rowSpan(held, 350, kDot);
    ASSERT_FALSE(across.empty()) << "the dot is at the finger";
    EXPECT_NEAR(across.middle(), 700, 30);
    EXPECT_TRUE(rowSpan(held, 740, kDot).empty()) << "no longer on the floor";
    Screenshot fallen = load("fallen");
    EXPECT_TRUE(rowSpan(fallen, 350, kDot).empty());
    EXPECT_FALSE(rowSpan(fallen, 740, kDot).empty()) << "back on the floor";
}

// Tilted to the right, gravity pulls the box along the floor into the right corner.
TEST_F(PhysicsBook, TiltingTurnsGravityAndTheBodiesSlideSideways) {
    play("physics", "wait 2\nscreenshot @upright\ntilt 1 -0.3 0\nwait 2.5\nscreenshot @tilted\n");
    Screenshot upright = load("upright");
    EXPECT_NEAR(rowSpan(upright, 740, kPad, 0, 400).middle(), 150, 3);
    Screenshot tilted = load("tilted");
    EXPECT_TRUE(rowSpan(tilted, 740, kPad, 0, 700).empty()) << "the box has left its place";
    const Span box = rowSpan(tilted, 740, kPad, 700);
    ASSERT_FALSE(box.empty());
    EXPECT_GT(box.middle(), 800) << "slid to the right";
}

// A book that breaks physics every way it can (tests/books/broken_physics) plays to its end, and
// so does a page of three thousand floating objects, piled on one spot: the physics library never
// asserts and the page keeps its pace.
TEST_F(PhysicsBook, BrokenPhysicsBooksPlayToTheirLastFrame) {
    PlayerRun broken = play("broken_physics", "wait 0.3\n" + pull(850, 300, 600, 350, 10) +
                                                  "up 1 600 350\ndrag 100 200 300 400 0.3\ntap 512 700\n"
                                                  "wait 1\nscreenshot @broken\n");
    EXPECT_TRUE(fs::exists(shot("broken")));
    EXPECT_EQ(broken.startedTriggers(9, 30).size(), 1u);

    const std::string pile = m_dir + "pile/";
    fs::create_directories(pile);
    fs::copy_file(std::string(LUMEKO_SOURCE_DIR) + "/tests/books/pictures/dot.png", pile + "dot.png");
    std::ofstream book(pile + "book.xml");
    book << "<book version=\"2.0\" width=\"1024\" height=\"768\" viewType=\"fit\" "
            "orientation=\"landscape\"><pages><page pagenumber=\"0\" "
            "type=\"normal\" gravityx=\"20\" gravityy=\"20\"><layers><layer><objects>";
    for (int tag = 1; tag <= 3000; ++tag)
        book << "<object type=\"image\" id=\"" << tag
             << "\" file=\"dot.png\" x=\"512\" y=\"300\" z=\"1\" scale=\"0.1\" "
                "opacity=\"1\"><actions><action type=\"float\" "
                "trigger=\"7\"/></actions></object>";
    book << "</objects></layer></layers></page></pages></book>\n";
    book.close();
    PlayerRun piled = PlayerRun::play(pile, "wait 3\nscreenshot " + shot("pile") + "\n", m_dir);
    EXPECT_EQ(piled.status, 0) << piled.err;
    Screenshot s = load("pile");
    EXPECT_FALSE(rowSpan(s, 764, kDot).empty()) << "the bodies fell onto the floor";
}
