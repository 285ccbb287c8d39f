#include "PlayerRun.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Plays books/sample/tour.script once, its screenshots moved into a scratch folder, and checks
// what the trace and the pictures show of every page.
namespace {

struct Tour {
    fs::path dir;
    PlayerRun run;

    Screenshot shot(const std::string& name) const {
        Screenshot s;
        EXPECT_TRUE(s.load((dir / ("tour-" + name + ".png")).string())) << name;
        return s;
    }
};

// The tour script as an author runs it.
std::string tourScript() {
    std::ifstream in(std::string(LUMEKO_SOURCE_DIR) + "/books/sample/tour.script");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using States = std::vector<std::pair<int, int>>;

// The first `count` state changes of `tag`.
States firstStates(const PlayerRun& run, int tag, size_t count) {
    States all = run.states(tag);
    if (all.size() > count) all.resize(count);
    return all;
}

// A pixel of `colour` on row y within x0..x1.
bool colourOnRow(const Screenshot& s, int y, int x0, int x1, const Rgb& colour, int tolerance = 40) {
    for (int x = std::max(0, x0); x <= x1; ++x)
        if (near(s.at(x, y), colour, tolerance)) return true;
    return false;
}

int countColour(const Screenshot& s, const Rgb& colour, int tolerance = 30) {
    int n = 0;
    for (int y = 0; y < s.height(); y += 2)
        for (int x = 0; x < s.width(); x += 2)
            if (near(s.at(x, y), colour, tolerance)) ++n;
    return n;
}

void checkPlaysFromTheFirstPageToTheLastAndBack(const Tour& tour) {
    ASSERT_EQ(tour.run.status, 0) << tour.run.err;
    EXPECT_TRUE(tour.run.traceValid);
    const std::vector<int> pages = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6,
                                    5, 0, 1, 0, 1, 2, 3, 4, 3, 2, 1,  0, 1, 2, 0};
    EXPECT_EQ(tour.run.pagesShown(), pages);
    // Page curl out and back, slide-in, radial wipe, split columns, roto-zoom, slide in from the
    // bottom, on to the painting page, the scratch card, the particles and the jigsaw and back, in
    // from the top, then the returns.
    const std::vector<int> kinds = {23, 6,  17, 19, 21, 8,  6,  10, 4,  4,  20, 20, 2, 2, 7,
                                    23, 23, 10, 23, 6,  17, 19, 22, 16, 14, 13, 23, 6, 1};
    EXPECT_EQ(tour.run.transitionKinds(), kinds);
    ASSERT_FALSE(tour.run.events("host").empty());
    EXPECT_EQ((*tour.run.events("host").back())["name"].text, "exit");
    // The sample book has no faults: nothing is refused. A page turn ends its own action, which the
    // trace tells apart from a fault.
    int turnsCancelled = 0;
    for (const JsonValue* e : tour.run.events("action")) {
        EXPECT_NE((*e)["phase"].text, "refused") << (*e)["reason"].text;
        if ((*e)["phase"].text == "cancelled" && (*e)["reason"].text == "page turned") ++turnsCancelled;
    }
    EXPECT_EQ(turnsCancelled, int(kinds.size()));
}

void checkTitleSunWaddlesAndSaysBoing(const Tour& tour) {
    EXPECT_FALSE(tour.run.startedTriggers(2, 30).empty());
    EXPECT_EQ(tour.run.actions(2, "start", 21).size(), 1u);
    EXPECT_EQ(tour.run.actions(2, "end", 21).size(), 1u);
    EXPECT_EQ(tour.run.actions(2, "start", 3).size(), 1u);
    bool boing = false;
    for (const JsonValue* e : tour.run.events("sound"))
        if ((*e)["path"].text.find("boing.wav") != std::string::npos) boing = true;
    EXPECT_TRUE(boing);
    // The arrow jumps twice by itself when the title appears.
    EXPECT_FALSE(tour.run.startedTriggers(6, 7).empty());
}

void checkChainsRunThroughTheirStates(const Tour& tour) {
    struct Chain {
        const char* what;
        int tag;
        States states;
    };
    const Chain chains[] = {
        {"frog: jump, hop, spin, home", 203, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}},
        {"box: turn and grow, shrink back", 109, {{1, 2}, {2, 1}}},
        {"cloud: fade out and back", 110, {{1, 2}, {2, 1}}},
        {"kite: skew to, skew back", 207, {{1, 2}, {2, 1}}},
        {"next arrow: wait, then turn", 210, {{1, 2}}},
        {"drum: bounce", 306, {{1, 2}, {2, 1}}},
        {"apple shaken down and put back", 310, {{1, 2}, {2, 1}}},
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstStates(tour.run, c.tag, c.states.size()), c.states);
    }
    // The tap on the frog starts its jump (A) at once; the hop (B) starts in the frame in which the
    // jump set state 2.
    auto taps = tour.run.startedTriggers(203, 30);
    auto jumps = tour.run.actions(203, "start", 26);
    ASSERT_FALSE(taps.empty());
    ASSERT_FALSE(jumps.empty());
    EXPECT_EQ((*jumps[0])["frame"].number, (*taps[0])["frame"].number);
    const JsonValue* toB = tour.run.firstState(203, 1, 2);
    auto hops = tour.run.actions(203, "start", 4);
    ASSERT_TRUE(toB);
    ASSERT_FALSE(hops.empty());
    EXPECT_EQ((*hops[0])["frame"].number, (*toB)["frame"].number);
}

void checkSwipesShakeAndBlowReachTheirObjects(const Tour& tour) {
    struct Offer {
        int tag, trigger;
    };
    for (const Offer& o : {Offer{305, 42}, Offer{305, 41}, Offer{305, 43}, Offer{305, 44}, Offer{305, 40},
                           Offer{309, 1000}, Offer{310, 1000}, Offer{308, 60}}) {
        SCOPED_TRACE("tag " + std::to_string(o.tag) + " trigger " + std::to_string(o.trigger));
        EXPECT_FALSE(tour.run.startedTriggers(o.tag, o.trigger).empty());
    }
}

void checkDraggedAppleIsCaughtByTheAreaAndGlidesIntoTheBasket(const Tour& tour) {
    EXPECT_FALSE(tour.run.startedTriggers(405, 51).empty()) << "the apple entered the sensor";
    EXPECT_EQ(firstStates(tour.run, 405, 3), (States{{1, 2}, {2, 3}, {3, 1}}));
    // In the basket (760, 490) after the drag, back at 200, 520 after the basket was tapped. The
    // basket is drawn over the apple: its top shows above the rim (y 484), the rest is behind the
    // basket's front.
    const Rgb apple{0xd3, 0x2f, 0x2f}, rim{0x7b, 0x4a, 0x1d}, front{0xa1, 0x66, 0x2f};
    Screenshot inBasket = tour.shot("15-apple-in-basket");
    EXPECT_TRUE(colourOnRow(inBasket, 472, 745, 775, apple)) << describe(inBasket.at(760, 472));
    EXPECT_TRUE(near(inBasket.at(775, 492), rim, 12)) << describe(inBasket.at(775, 492));
    EXPECT_TRUE(near(inBasket.at(775, 515), front, 12)) << describe(inBasket.at(775, 515));
    EXPECT_FALSE(colourOnRow(inBasket, 515, 730, 790, apple));
    EXPECT_FALSE(colourOnRow(inBasket, 525, 185, 215, apple));
}

void checkRaceShowsTheEasesApartHalfWay(const Tour& tour) {
    struct Ball {
        const char* ease;
        Rgb colour;
        int y, x; // expected centre half-way through the 2 s move from 80 to 940
    };
    const Ball balls[] = {
        {"linear", {0xe5, 0x39, 0x35}, 180, 510},     {"ease-in", {0xfb, 0x8c, 0x00}, 260, 187},
        {"bounce-out", {0x43, 0xa0, 0x47}, 340, 738}, {"ease-out", {0x1e, 0x88, 0xe5}, 420, 763},
        {"back-in", {0x8e, 0x24, 0xaa}, 500, 5},
    };
    Screenshot start = tour.shot("02-race-start"), half = tour.shot("03-race-half");
    for (const Ball& b : balls) {
        SCOPED_TRACE(b.ease);
        EXPECT_TRUE(colourOnRow(start, b.y, 70, 90, b.colour)) << "at the start line first";
        EXPECT_TRUE(colourOnRow(half, b.y, b.x - 20, b.x + 20, b.colour));
    }
}

void checkCurlMidwayShowsNeitherPageWhole(const Tour& tour) {
    Screenshot title = tour.shot("00-title"), curl = tour.shot("01-curl"), race = tour.shot("02-race-start");
    EXPECT_GT(curl.differenceTo(title), 0.1);
    EXPECT_GT(curl.differenceTo(race), 0.1);
}

void checkHeartFlipsSideways(const Tour& tour) {
    // The heart is reached through the star's transparent corner, which the star lets pass.
    EXPECT_EQ(tour.run.startedTriggers(205, 30).size(), 1u);
    EXPECT_EQ(tour.run.actions(204, "start", 27).size(), 1u) << "the star blinks for its own tap only";
    // The heart's white highlight is in its left lobe; flipped about its vertical axis it is in
    // the right one. Half-way through the flip the heart is narrow and its right lobe is gone.
    const Rgb pink{0xec, 0x40, 0x7a}, white{0xff, 0xff, 0xff};
    Screenshot before = tour.shot("06-page2"), midway = tour.shot("08-heart-flip"),
               after = tour.shot("09-kite-skewed");
    EXPECT_TRUE(near(before.at(566, 235), pink)) << describe(before.at(566, 235));
    EXPECT_FALSE(near(midway.at(566, 235), pink)) << describe(midway.at(566, 235));
    EXPECT_TRUE(near(after.at(556, 215), white)) << describe(after.at(556, 215));
    EXPECT_FALSE(near(before.at(556, 215), white));
}

void checkPinchedButterflyGrows(const Tour& tour) {
    const Rgb wing{0xab, 0x47, 0xbc};
    const int before = countColour(tour.shot("14-page4"), wing),
              after = countColour(tour.shot("16-pinched"), wing);
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 2 * before) << before << " wing points before, " << after << " after";
}

// Whether some point of `colour` lies in the box (x0, y0)-(x1, y1), ends included.
bool colourInBox(const Screenshot& s, int x0, int y0, int x1, int y1, const Rgb& colour, int tolerance = 30) {
    for (int y = y0; y <= y1; ++y)
        if (colourOnRow(s, y, x0, x1, colour, tolerance)) return true;
    return false;
}

void checkBirdFlapsThroughItsSheetAndStarBlinks(const Tour& tour) {
    // Each frame of the bird's sheet is 100 x 100 with the body an ellipse centred at (50, 56); the
    // dark wing rises above the body centre in frame 0 and hangs below it in frame 4.
    const Rgb body{0x29, 0xb6, 0xf6}, wing{0x02, 0x77, 0xbd};
    struct Frame {
        const char* shot;
        int frame;
        bool wingUp;
    };
    for (const Frame& f : {Frame{"11-bird", 0, true}, Frame{"11b-bird", 4, false}}) {
        SCOPED_TRACE(f.shot);
        Screenshot s = tour.shot(f.shot);
        int left = s.width(), right = -1;
        for (int x = 0; x < s.width(); ++x)
            if (near(s.at(x, 206), body, 20)) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GT(right, left) << "the bird is on its row";
        const int x = (left + right) / 2 - 50, y = 206 - 56; // top-left corner of the frame
        EXPECT_EQ(colourInBox(s, x + 35, y + 38, x + 55, y + 48, wing), f.wingUp) << "frame " << f.frame;
        EXPECT_EQ(colourInBox(s, x + 35, y + 62, x + 55, y + 72, wing), !f.wingUp) << "frame " << f.frame;
    }
    // The star's centre is hidden 0.3 s into its blink and shown again after it.
    const Rgb star{0xfd, 0xd8, 0x35};
    EXPECT_FALSE(near(tour.shot("07b-star-hidden").at(420, 200), star));
    EXPECT_TRUE(near(tour.shot("08-heart-flip").at(420, 200), star));
}

void checkFilmPlaysInsideTheTelevision(const Tour& tour) {
    // The film's frame on page 5 is (100, 155) to (580, 425) on the screen, its 240 x 135 pictures
    // shown at twice their size inside the television's bezel. Picture n has the ball at
    // x = 20 + 20 n, y = 80 of its own pixels: on the screen at 140 + 40 n, 315. Half a second after
    // the page appeared the film shows picture 2, at 1.25 s picture 7.
    const Rgb stage{0x10, 0x2a, 0x43}, ball{0xf0, 0xb4, 0x29}, floor{0xbc, 0xcc, 0xdc},
        bezel{0x37, 0x47, 0x4f};
    struct Probe {
        const char* shot;
        int x, y;
        Rgb colour;
    };
    for (const Probe& p : {Probe{"17-page5", 220, 315, ball}, Probe{"17-page5", 420, 315, stage},
                           Probe{"17b-film", 420, 315, ball}, Probe{"17b-film", 220, 315, stage},
                           Probe{"17-page5", 560, 200, stage}, Probe{"17-page5", 340, 400, floor},
                           Probe{"17-page5", 104, 421, floor}, Probe{"17-page5", 576, 159, stage},
                           Probe{"17-page5", 85, 290, bezel}, Probe{"17-page5", 595, 290, bezel},
                           Probe{"17-page5", 340, 440, bezel}}) {
        SCOPED_TRACE(std::string(p.shot) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        Screenshot s = tour.shot(p.shot);
        EXPECT_TRUE(near(s.at(p.x, p.y), p.colour, 24)) << describe(s.at(p.x, p.y));
    }
    bool withSound = false;
    for (const JsonValue* e : tour.run.events("log"))
        withSound = withSound ||
                    (*e)["message"].text.find("videos/clip.avi: 240 x 135, 2.00 s, with sound, playing") !=
                        std::string::npos;
    EXPECT_TRUE(withSound);
}

void checkPhysicsPageFallsSwingsShootsAndTilts(const Tour& tour) {
    // Once on each of the page's two showings (the tour comes back through it from the painting).
    for (int tag : {604, 605, 608})
        EXPECT_EQ(tour.run.actions(tag, "start", 51).size(), 2u) << "float " << tag;
    EXPECT_EQ(tour.run.actions(606, "start", 52).size(), 2u) << "swing";
    EXPECT_EQ(tour.run.actions(607, "start", 55).size(), 2u) << "spring";
    const Rgb box{0x39, 0x49, 0xab}, drum{0xc6, 0x28, 0x28}, card{0x7e, 0x57, 0xc2}, heart{0xec, 0x40, 0x7a},
        ball{0xe5, 0x39, 0x35};
    // The drum lies on the ground, the box on the drum; the card hangs from its pin (520, 150).
    Screenshot fallen = tour.shot("17c-physics");
    EXPECT_TRUE(colourInBox(fallen, 280, 720, 400, 760, drum, 20));
    EXPECT_TRUE(colourInBox(fallen, 280, 580, 400, 650, box, 20));
    EXPECT_FALSE(colourInBox(fallen, 280, 100, 400, 500, box, 20)) << "nothing is left in the air";
    EXPECT_TRUE(near(fallen.at(520, 300), card, 20));
    // Pushed, the card swings about its pin.
    Screenshot swung = tour.shot("17d-card-swings");
    EXPECT_TRUE(colourInBox(swung, 510, 148, 530, 160, card, 20)) << "still on its pin";
    EXPECT_FALSE(near(swung.at(520, 300), card, 20)) << "its lower end swung away";
    // Pulled to the left past its reach, the heart is shot to the right, away from the pull.
    Screenshot shot = tour.shot("17e-heart-shot");
    EXPECT_TRUE(colourInBox(shot, 880, 200, 1023, 400, heart, 20));
    EXPECT_FALSE(colourInBox(shot, 700, 230, 800, 370, heart, 20)) << "gone from its rest";
    // The ball is thrown up off the ground.
    Screenshot thrown = tour.shot("17f-ball-thrown");
    EXPECT_TRUE(colourInBox(thrown, 0, 80, 1023, 500, ball, 20));
    EXPECT_FALSE(colourInBox(thrown, 600, 700, 720, 767, ball, 20));
    // Tilted to the right, gravity slides the drum along the ground to the right wall.
    Screenshot tilted = tour.shot("17g-tilted");
    EXPECT_TRUE(colourInBox(tilted, 800, 700, 1023, 767, drum, 20));
    EXPECT_FALSE(colourInBox(tilted, 260, 700, 420, 767, drum, 20));
}

void checkPaintingPageIsPaintedAndSaved(const Tour& tour) {
    const Rgb paper{0xff, 0xfa, 0xf0}, red{0xe0, 0x30, 0x30}, blue{0x30, 0x60, 0xd0}, green{0x30, 0xa0, 0x40},
        orange{0xf0, 0x90, 0x20};
    Screenshot painted = tour.shot("17h-painted");
    // The red wave, the thick blue one, the green band of cloud stamps and the two orange lines
    // that two fingers drew at once.
    EXPECT_TRUE(colourInBox(painted, 330, 245, 350, 270, red));
    EXPECT_TRUE(colourInBox(painted, 455, 335, 465, 355, blue));
    EXPECT_TRUE(colourInBox(painted, 300, 440, 320, 470, green, 80)) << "stamps of the tinted cloud";
    EXPECT_TRUE(colourOnRow(painted, 540, 300, 360, orange)) << "the first finger";
    EXPECT_TRUE(colourOnRow(painted, 581, 300, 360, orange)) << "the second finger";
    // Rubbed out down the canvas with the card.
    for (int y = 130; y <= 550; y += 20)
        EXPECT_TRUE(near(painted.at(560, y), paper, 8)) << y << ": " << describe(painted.at(560, y));
    // The book saved the canvas (740 x 540 from 40, 80) as the first picture of the gallery.
    std::vector<std::string> saved;
    for (const JsonValue* e : tour.run.events("host"))
        if ((*e)["name"].text == "saveToGallery") saved.push_back((*e)["args"].items.at(1).text);
    EXPECT_EQ(saved, std::vector<std::string>{"image_0"});
    Screenshot picture;
    ASSERT_TRUE(picture.load((tour.dir / "storage" / "LumekoBooksImages" / "image_0.png").string()));
    EXPECT_EQ(picture.width(), 740);
    EXPECT_EQ(picture.height(), 540);
    for (const auto& [x, y] :
         {std::pair{340, 260}, std::pair{460, 345}, std::pair{560, 300}, std::pair{700, 150}})
        EXPECT_TRUE(near(picture.at(x - 40, y - 80), painted.at(x, y), 8)) << x << "," << y;
}

void checkScratchCardShowsTheSunWhereScratched(const Tour& tour) {
    const Rgb silver{0xb4, 0xb8, 0xc4}, sun{0xff, 0xd9, 0x2e};
    // The card (360 x 360 at 332..692, 200..560) is silver all over until the finger goes.
    Screenshot card = tour.shot("17i-scratch-card");
    for (const auto& [x, y] : {std::pair{340, 210}, std::pair{512, 380}, std::pair{680, 550}})
        EXPECT_TRUE(near(card.at(x, y), silver, 8)) << x << "," << y;
    // Six rows scratched off show the sun beneath; between them the card stays.
    Screenshot scratched = tour.shot("17j-scratched");
    for (const auto& [x, y] : {std::pair{512, 290}, std::pair{450, 340}, std::pair{560, 440}})
        EXPECT_TRUE(near(scratched.at(x, y), sun, 20))
            << x << "," << y << ": " << describe(scratched.at(x, y));
    for (int y : {265, 365, 415, 530})
        EXPECT_TRUE(near(scratched.at(512, y), silver, 8)) << y << ": " << describe(scratched.at(512, y));
}

// How many sampled points (every other point each way) of the box differ from the same points of
// `before` by more than `tolerance` in some channel.
int changedInBox(const Screenshot& after, const Screenshot& before, int x0, int y0, int x1, int y1,
                 int tolerance = 40) {
    int n = 0;
    for (int y = y0; y <= y1; y += 2)
        for (int x = x0; x <= x1; x += 2)
            n += !near(after.at(x, y), before.at(x, y), tolerance);
    return n;
}

// Changed points at a distance from `centre` in from..to.
int changedInRing(const Screenshot& after, const Screenshot& before, int cx, int cy, int from, int to) {
    int n = 0;
    for (int y = cy - to; y <= cy + to; y += 2) {
        for (int x = cx - to; x <= cx + to; x += 2) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 >= from * from && d2 <= to * to) n += !near(after.at(x, y), before.at(x, y), 40);
        }
    }
    return n;
}

void checkParticlesBurstAtTheTouchAndTheAnchor(const Tour& tour) {
    EXPECT_EQ(tour.run.actions(903, "start", 60).size(), 2u) << "two taps on the star, two bursts";
    EXPECT_EQ(tour.run.actions(904, "start", 60).size(), 1u);
    EXPECT_EQ(tour.run.actions(905, "start", 60).size(), 1u);
    const Screenshot page = tour.shot("17k-page9");
    // Two bursts of sparks, each spread about where its tap lifted (165, 335, then 295, 425 a
    // fifth of a second later), and nothing far from the star.
    const Screenshot sparks = tour.shot("17l-two-bursts");
    EXPECT_GT(changedInBox(sparks, page, 100, 290, 150, 380), 20) << "the first burst, at the left arm";
    EXPECT_GT(changedInBox(sparks, page, 265, 440, 325, 470), 20) << "the second, at the lower right";
    EXPECT_EQ(changedInBox(sparks, page, 330, 290, 400, 340), 0) << "neither reaches right of the arm";
    EXPECT_EQ(changedInBox(sparks, page, 600, 400, 760, 560), 0);
    // Touched on its left, the cloud rains from its bottom middle (520, 275): below its middle,
    // not below its left end.
    const Screenshot rain = tour.shot("17m-rain");
    EXPECT_GT(changedInBox(rain, page, 460, 290, 580, 420), 30);
    EXPECT_EQ(changedInBox(rain, page, 300, 290, 420, 420), 0);
    EXPECT_EQ(changedInBox(rain, page, 430, 60, 610, 160), 0) << "nothing above the cloud";
    // The sun is placed at half size and its burst says "to" 2: the ring of stars is drawn at
    // full size. 0.4 s in, its radius is about 10 + 120 x 0.4 / 1.2 = 50 points (25 at half size,
    // 100 at double size).
    const Screenshot ring = tour.shot("17n-ring");
    EXPECT_GT(changedInRing(ring, page, 820, 330, 50, 64), 40) << "beyond the sun's rays";
    EXPECT_EQ(changedInRing(ring, page, 820, 330, 80, 120), 0);
}

// Sound effects whose file name ends in `name`, played while page `page` was shown.
int effectsOnPage(const Tour& tour, int page, const std::string& name) {
    double shown = -1, left = -1;
    for (const JsonValue* e : tour.run.events("page")) {
        if (int((*e)["number"].number) != page) continue;
        if (shown < 0 && (*e)["phase"].text == "shown") shown = (*e)["frame"].number;
        if (shown >= 0 && left < 0 && (*e)["phase"].text == "exit") left = (*e)["frame"].number;
    }
    int n = 0;
    for (const JsonValue* e : tour.run.events("sound")) {
        const std::string& path = (*e)["path"].text;
        const double frame = (*e)["frame"].number;
        n += (*e)["op"].text == "effect" && frame >= shown && frame <= left && path.size() >= name.size() &&
             path.compare(path.size() - name.size(), name.size(), name) == 0;
    }
    return n;
}

// Points of the picture drawn 1:1 at (left, top) on the screenshot, within the box of the
// picture's own pixels x0..x1, y0..y1, that differ from the picture by more than `tolerance`.
int differsFromPicture(const Screenshot& shot, const Screenshot& picture, int left, int top, int x0, int y0,
                       int x1, int y1, int tolerance) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += !near(shot.at(left + x, top + y), picture.at(x, y), tolerance);
    return n;
}

void checkJigsawIsSolvedIntoTheWholePicture(const Tour& tour) {
    // The picture (420 x 300 at 50..470, 230..530) in 3 x 2 cells of 140 x 150; the tray's slots.
    constexpr int kLeft = 50, kTop = 230, kCellW = 140, kCellH = 150;
    const Rgb tray{0xbc, 0x8a, 0x5f}, sun{0xff, 0xca, 0x28};
    const std::pair<int, int> slots[] = {{620, 305}, {760, 305}, {900, 305},
                                         {620, 455}, {760, 455}, {900, 455}};
    Screenshot picture;
    ASSERT_TRUE(picture.load(std::string(LUMEKO_SOURCE_DIR) + "/books/sample/images/puzzle_scene.png"));
    // Each slot's piece is tried on the homes in turn until it snaps in (on the way to a home
    // further along, its own catches it): a chime a piece, and a boing for each piece let go
    // away from home, which the drag logic reports with trigger 3001.
    int lettingGo = 0;
    for (int cell = 0; cell < 6; ++cell)
        lettingGo += int(tour.run.startedTriggers(1004 + 1000000 + cell, 3001).size());
    EXPECT_EQ(effectsOnPage(tour, 10, "chime.wav"), 6);
    EXPECT_GT(lettingGo, 0);
    EXPECT_EQ(effectsOnPage(tour, 10, "boing.wav"), lettingGo);
    EXPECT_EQ(tour.run.actions(1004, "start", 56).size(), 1u);
    EXPECT_EQ(firstStates(tour.run, 1004, 2), (States{{1, 2}})) << "the next state, once";
    bool complete = false;
    for (const JsonValue* e : tour.run.events("log"))
        complete = complete || ((*e)["tag"].text == "PuzzlePlay" &&
                                (*e)["message"].text == "the puzzle of object 1004 is complete");
    EXPECT_TRUE(complete);

    // Spread: a piece in every slot, the picture a faint grey hint (its sun is no longer yellow).
    const Screenshot spread = tour.shot("17o-puzzle-spread");
    for (const auto& [x, y] : slots)
        EXPECT_FALSE(near(spread.at(x, y), tray, 12)) << "slot " << x << "," << y << " is empty";
    EXPECT_FALSE(near(spread.at(kLeft + 350, kTop + 62), sun, 40))
        << describe(spread.at(kLeft + 350, kTop + 62));
    EXPECT_GT(differsFromPicture(spread, picture, kLeft, kTop, 0, 0, 419, 299, 24), 100000);

    // Snapped: the first slot is empty and exactly one cell of the picture shows whole.
    const Screenshot snapped = tour.shot("17p-piece-snapped");
    EXPECT_TRUE(near(snapped.at(620, 305), tray, 12)) << describe(snapped.at(620, 305));
    // The middle of each cell, clear of the knobs and bites of its edges (up to 0.27 of a cell deep).
    constexpr int kClear = 45;
    int wholeCells = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            wholeCells +=
                differsFromPicture(snapped, picture, kLeft, kTop, c * kCellW + kClear, r * kCellH + kClear,
                                   (c + 1) * kCellW - 1 - kClear, (r + 1) * kCellH - 1 - kClear, 8) == 0;
    EXPECT_EQ(wholeCells, 1);

    // Done: the tray is empty, the picture is itself again, pixel for pixel, and the caption changed.
    const Screenshot done = tour.shot("17q-puzzle-done");
    for (const auto& [x, y] : slots)
        EXPECT_TRUE(near(done.at(x, y), tray, 12))
            << "slot " << x << "," << y << ": " << describe(done.at(x, y));
    EXPECT_EQ(differsFromPicture(done, picture, kLeft, kTop, 0, 0, 419, 299, 2), 0);
    EXPECT_GT(changedInBox(done, spread, 200, 20, 824, 50), 100) << "the caption says well done";
}

} // namespace

// One run of the whole tour (it takes a while), checked page by page.
TEST(SampleTour, PlaysThroughTheWholeBook) {
    Tour tour;
    tour.dir = scratchFolder("sample-tour");
    tour.run =
        PlayerRun::play(std::string(LUMEKO_SOURCE_DIR) + "/books/sample", tourScript(), tour.dir.string());
    {
        SCOPED_TRACE("PlaysFromTheFirstPageToTheLastAndBack");
        checkPlaysFromTheFirstPageToTheLastAndBack(tour);
    }
    {
        SCOPED_TRACE("TitleSunWaddlesAndSaysBoing");
        checkTitleSunWaddlesAndSaysBoing(tour);
    }
    {
        SCOPED_TRACE("ChainsRunThroughTheirStates");
        checkChainsRunThroughTheirStates(tour);
    }
    {
        SCOPED_TRACE("SwipesShakeAndBlowReachTheirObjects");
        checkSwipesShakeAndBlowReachTheirObjects(tour);
    }
    {
        SCOPED_TRACE("DraggedAppleIsCaughtByTheAreaAndGlidesIntoTheBasket");
        checkDraggedAppleIsCaughtByTheAreaAndGlidesIntoTheBasket(tour);
    }
    {
        SCOPED_TRACE("RaceShowsTheEasesApartHalfWay");
        checkRaceShowsTheEasesApartHalfWay(tour);
    }
    {
        SCOPED_TRACE("CurlMidwayShowsNeitherPageWhole");
        checkCurlMidwayShowsNeitherPageWhole(tour);
    }
    {
        SCOPED_TRACE("HeartFlipsSideways");
        checkHeartFlipsSideways(tour);
    }
    {
        SCOPED_TRACE("BirdFlapsThroughItsSheetAndStarBlinks");
        checkBirdFlapsThroughItsSheetAndStarBlinks(tour);
    }
    {
        SCOPED_TRACE("PinchedButterflyGrows");
        checkPinchedButterflyGrows(tour);
    }
    {
        SCOPED_TRACE("FilmPlaysInsideTheTelevision");
        checkFilmPlaysInsideTheTelevision(tour);
    }
    {
        SCOPED_TRACE("PhysicsPageFallsSwingsShootsAndTilts");
        checkPhysicsPageFallsSwingsShootsAndTilts(tour);
    }
    {
        SCOPED_TRACE("PaintingPageIsPaintedAndSaved");
        checkPaintingPageIsPaintedAndSaved(tour);
    }
    {
        SCOPED_TRACE("ScratchCardShowsTheSunWhereScratched");
        checkScratchCardShowsTheSunWhereScratched(tour);
    }
    {
        SCOPED_TRACE("ParticlesBurstAtTheTouchAndTheAnchor");
        checkParticlesBurstAtTheTouchAndTheAnchor(tour);
    }
    {
        SCOPED_TRACE("JigsawIsSolvedIntoTheWholePicture");
        checkJigsawIsSolvedIntoTheWholePicture(tour);
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(tour.dir);
}
