// lumeko-player's inspector over the sample book: the overlay in the screenshots of its busiest
// pages and nothing of it in the book's own pixels when hidden, the paused clock holding every
// kind of motion still and stepping one frame at a time, and the page keys.
#include "PlayerRun.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

const std::string kSampleBook = std::string(LUMEKO_SOURCE_DIR) + "/books/sample";

const Rgb kObject{0, 230, 255};
const Rgb kSensor{255, 140, 0};
const Rgb kBody{255, 60, 200};
const Rgb kJoint{235, 235, 255};
const Rgb kFinger{255, 225, 0};
const Rgb kMagnet{255, 225, 0};

std::string shippedScript() {
    std::ifstream in(kSampleBook + "/overlay.script");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string folderFor(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return scratchFolder(std::string("inspector-") + info->name() + "-" + name);
}

// Plays the sample book under `script` in a folder of its own; the screenshots are loaded by name.
struct BookRun {
    std::string dir;
    PlayerRun run;

    BookRun(const std::string& name, const std::string& script, const std::vector<std::string>& options = {})
        : dir(folderFor(name)), run(PlayerRun::play(kSampleBook, script, dir, options)) {
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_TRUE(run.traceValid) << name;
    }
    Screenshot shot(const std::string& name) const {
        Screenshot s;
        EXPECT_TRUE(s.load(dir + name + ".png")) << dir << name;
        return s;
    }
    // The log lines of the inspector that start with `start`, in order.
    std::vector<std::string> notes(const std::string& start = "") const {
        std::vector<std::string> out;
        for (const JsonValue* e : run.events("log"))
            if ((*e)["message"].text.rfind("inspector: " + start, 0) == 0)
                out.push_back((*e)["message"].text.substr(11));
        return out;
    }
    double timeOf(const std::string& note) const {
        for (const JsonValue* e : run.events("log"))
            if ((*e)["message"].text == "inspector: " + note) return number(*e, {"t"});
        return -1;
    }
};

// Some point within `r` of (x, y) shows the colour.
bool showsNear(const Screenshot& s, int x, int y, int r, const Rgb& colour, int tolerance = 40) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (near(s.at(x + dx, y + dy), colour, tolerance)) return true;
    return false;
}

bool isDark(const Rgb& c) {
    return c.r + c.g + c.b < 3 * 70;
}

} // namespace

// The shipped script with --inspect (the overlay on every frame), without it, and with it but the
// overlay hidden by its key for each screenshot's frame alone: the hidden frames are the book's
// own pictures to the last bit, after hundreds of frames that drew the overlay over the page.
TEST(AuthorViewBook, TheOverlayShowsOnTheBusiestPagesAndLeavesTheBooksPixelsAloneWhenHidden) {
    const std::string script = shippedScript();
    ASSERT_FALSE(script.empty());
    const std::string hiddenForShots =
        std::regex_replace(script, std::regex("(^|\n)(screenshot [^\n]*)"), "$1key I\n$2\nframes 1\nkey I");
    const BookRun plain("plain", script);
    const BookRun shown("shown", script, {"--inspect"});
    const BookRun hidden("hidden", hiddenForShots, {"--inspect"});
    EXPECT_EQ(hidden.notes("overlay").size(), 6u) << "hidden and shown again around each screenshot";

    for (const char* page : {"overlay-page4", "overlay-page6", "overlay-page10"}) {
        const Screenshot book = plain.shot(page);
        ASSERT_GT(book.width(), 0);
        EXPECT_EQ(hidden.shot(page).differingPixels(book), 0) << page;
        EXPECT_GT(shown.shot(page).differingPixels(book), 10000) << page;
    }

    // Page 4 (screen points from the top left): the apple in the basket, the sensor's zone around
    // it, the butterfly, each outlined, labelled on a dark ground; the panel at the top right.
    const Screenshot page4 = shown.shot("overlay-page4");
    EXPECT_TRUE(showsNear(page4, 640, 520, 1, kSensor)) << "the sensor's left edge (x 640)";
    EXPECT_TRUE(showsNear(page4, 660, 570, 1, kObject)) << "the basket's left edge (x 660)";
    EXPECT_TRUE(showsNear(page4, 300, 180, 1, kObject)) << "the butterfly's top edge (y 180)";
    EXPECT_TRUE(isDark(page4.at(202, 171)))
        << "the butterfly's label above it: " << describe(page4.at(202, 171));
    EXPECT_TRUE(isDark(page4.at(1014, 12))) << "the panel";
    EXPECT_FALSE(isDark(plain.shot("overlay-page4").at(202, 171)));
    // The sensor's zone is tinted: the grass inside it, outside the basket, turns warmer.
    const Rgb grass = plain.shot("overlay-page4").at(870, 590), tinted = page4.at(870, 590);
    EXPECT_GT(tinted.r - tinted.b, grass.r - grass.b + 20) << describe(grass) << " -> " << describe(tinted);

    // Page 6: the card (120 x 160 at 520, 230) on its pin at its top middle, its body's rim around
    // its picture; the finger's pull ends in a ring at the finger (600, 420).
    const Screenshot page6 = shown.shot("overlay-page6");
    EXPECT_TRUE(showsNear(page6, 458, 230, 4, kBody)) << "the card's body";
    EXPECT_TRUE(showsNear(page6, 520, 150, 8, kJoint, 30)) << "the card's pin";
    EXPECT_TRUE(showsNear(page6, 600, 420, 8, kFinger)) << "the finger's pull";

    // Page 10: the jigsaw's 3 x 2 cells of 140 x 150 over the picture (50..470 x 230..530); each
    // piece's home, a magnet, is its whole frame of two cells each way around its cell's middle
    // (the left column's 120 - 140 = -20 .. 260), with a margin of a tenth of it beyond.
    const Screenshot page10 = shown.shot("overlay-page10");
    EXPECT_TRUE(showsNear(page10, 260, 200, 1, kMagnet)) << "the left column's homes' right edge";
    EXPECT_TRUE(showsNear(page10, 120, 420, 1, kMagnet)) << "the middle column's homes' left edge";
    EXPECT_TRUE(showsNear(page10, 92, 560, 2, kMagnet)) << "a margin (x 120 - 28)";
    EXPECT_FALSE(showsNear(plain.shot("overlay-page10"), 260, 200, 2, kMagnet));
}

// Pausing holds every kind of motion still: an action, a video with its sound, physics; running
// again they move on, and nothing the book times happens while it is paused.
TEST(AuthorViewBook, APausedBookHoldsStillWhateverMovesItAndGoesOnWhenRunAgain) {
    struct Case {
        const char* name;
        const char* toTheMotion;
    };
    const Case cases[] = {
        {"race", "key PageDown\nwait 0.5\ntap 110 75\nwait 0.5\n"}, // five balls moving
        {"film", "key PageDown\nkey PageDown\nkey PageDown\nkey PageDown\nkey PageDown\nwait 0.8\n"}, // video
        {"physics", "key PageDown\nkey PageDown\nkey PageDown\nkey PageDown\nkey PageDown\nkey PageDown\n"
                    "wait 0.3\n"}, // the box and the drum falling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookRun paused(c.name, std::string(c.toTheMotion) +
                                         "key P\nscreenshot held.png\nwait 1\nscreenshot still.png\nkey P\n"
                                         "wait 0.5\nscreenshot moved.png\n");
        EXPECT_EQ(paused.notes("book clock"),
                  (std::vector<std::string>{"book clock paused", "book clock running"}));
        const Screenshot held = paused.shot("held");
        EXPECT_EQ(paused.shot("still").differingPixels(held), 0);
        EXPECT_GT(paused.shot("moved").differingPixels(held), 100) << "the page moves on once running";

        const double from = paused.timeOf("book clock paused"), to = paused.timeOf("book clock running");
        ASSERT_GT(to, from + 0.9);
        for (const JsonValue* e : paused.run.events("action"))
            EXPECT_FALSE(number(*e, {"t"}) > from && number(*e, {"t"}) < to)
                << "an action " << (*e)["phase"].text << " at " << number(*e, {"t"}) << " s while paused";
        bool soundsHeld = false, soundsLetGo = false;
        for (const JsonValue* e : paused.run.events("host")) {
            soundsHeld |= (*e)["name"].text == "pauseAllLongSoundEffects" && number(*e, {"t"}) == from;
            soundsLetGo |= (*e)["name"].text == "resumeAllLongSoundEffects" && number(*e, {"t"}) == to;
        }
        EXPECT_TRUE(soundsHeld);
        EXPECT_TRUE(soundsLetGo);
    }
}

// The triggers that led up to a pause stay on show while the book is paused, for as long as it
// is: the panel's list fades by the book's time. Running on, they fade out within a second.
TEST(AuthorViewBook, APausedBookKeepsTheLastTriggersOnShow) {
    const std::string tapped = "key PageDown\nwait 0.5\ntap 110 75\nframes 2\n";
    const BookRun paused("paused",
                         tapped + "key P\nframes 1\nscreenshot at-pause.png\nwait 2\nscreenshot held.png\n",
                         {"--inspect"});
    const BookRun running("running", tapped + "frames 1\nwait 2\nscreenshot held.png\n", {"--inspect"});
    // The list under the status line and the colours' key, in the top right corner.
    auto differingInList = [](const Screenshot& a, const Screenshot& b) {
        int differing = 0;
        for (int y = 50; y < 250; ++y)
            for (int x = 640; x < 1024; ++x) {
                const Rgb p = a.at(x, y), q = b.at(x, y);
                differing += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        return differing;
    };
    const Screenshot atPause = paused.shot("at-pause");
    EXPECT_EQ(differingInList(paused.shot("held"), atPause), 0) << "two seconds into the pause";
    EXPECT_GT(differingInList(running.shot("held"), atPause), 1000) << "two seconds on, the list is gone";
    EXPECT_TRUE(isDark(atPause.at(1014, 58))) << "a line of the list: " << describe(atPause.at(1014, 58));
}

// Thirty steps of a paused book are thirty frames of the book played: the balls of the race stand
// where they stand after thirty frames of play.
TEST(AuthorViewBook, StepsOfAPausedBookAreFramesOfItsPlay) {
    const std::string start = "key PageDown\nwait 0.5\ntap 110 75\nwait 0.5\n";
    std::string steps = start + "key P\n";
    for (int i = 0; i < 30; ++i)
        steps += "key .\n";
    // Asked together, the steps run one a frame, the first in the frame of the pause.
    steps += "frames 30\nscreenshot after.png\n";
    const BookRun stepped("stepped", steps);
    const BookRun played("played", start + "frames 29\nscreenshot after.png\n");
    const Screenshot reference = played.shot("after");
    EXPECT_EQ(stepped.shot("after").differingPixels(reference), 0);
    const BookRun short1("one-step-short", start + "frames 28\nscreenshot after.png\n");
    EXPECT_GT(short1.shot("after").differingPixels(reference), 0) << "one frame apart shows";

    const BookRun running("running", start + "key .\n");
    EXPECT_EQ(running.notes("one frame"), (std::vector<std::string>{"one frame on: only while paused"}));
}

// PgDn and PgUp turn page by page at once, through the book's own page turn; the ends say so.
// More PgDn than the book has pages, so that the last page's is refused however the book grows.
TEST(AuthorViewBook, ThePageKeysTurnPageByPageAtOnceAndStopAtTheEnds) {
    const int downs = 12;
    std::string script = "key PageUp\nframes 1\n";
    for (int i = 0; i < downs; ++i)
        script += "key PageDown\nframes 1\n";
    script += "key PageUp\nframes 1\nkey PageUp\nframes 1\n";
    const BookRun turned("turned", script);
    const std::vector<int> shown = turned.run.pagesShown();
    ASSERT_FALSE(shown.empty());
    const int last = *std::max_element(shown.begin(), shown.end());
    ASSERT_GE(last, 6);
    ASSERT_LT(last, downs) << "the script must press PgDn past the last page";

    std::vector<int> pages;
    std::vector<std::string> expected{"no page before this one"};
    for (int p = 0; p <= last; ++p)
        pages.push_back(p);
    for (int p = 1; p <= last; ++p)
        expected.push_back("turned to page " + std::to_string(p));
    expected.insert(expected.end(), downs - last, "no page after this one");
    for (int p : {last - 1, last - 2}) {
        pages.push_back(p);
        expected.push_back("turned to page " + std::to_string(p));
    }
    EXPECT_EQ(shown, pages);
    EXPECT_EQ(turned.run.transitionKinds(), (std::vector<int>(pages.size() - 1, 0))) << "no transition";
    EXPECT_EQ(turned.notes(), expected);
}
