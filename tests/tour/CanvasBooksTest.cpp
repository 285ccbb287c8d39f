// The drawing canvas played headless as a child uses it: fingers paint, the buttons of the page
// change the brush, erase and save, a scratch picture comes off, and the drawing survives the app
// going to the background with its GL context destroyed. Every check is on the screenshots (or the
// saved pictures) and the trace.

#include "PlayerRun.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const Rgb kCanvas{200, 230, 255};
const Rgb kCover{40, 80, 220};
const Rgb kBeneath{250, 220, 40};

// The canvas of the painting book: 800 x 500 screen points from (112, 50) to (912, 550); the
// checks need its right and top edges.
constexpr int kRight = 912, kTop = 50;

// Buttons below the canvas, each with one action on the canvas (tag 1).
struct Button {
    int tag;
    int x;
    const char* action;
};
const Button kButtons[] = {
    {2, 60, R"(type="setbrushcolor" color="ff0000ff")"},
    {3, 160, R"(type="setbrushcolor" color="00000000")"},
    {4, 260, R"(type="save")"},
    {5, 360, R"(type="setbrushsize" min="0" max="20")"},
    {6, 460, R"(type="setbrushimage" path="brush.png")"},
    {7, 560, R"(type="erase")"},
};
constexpr int kButtonY = 700;

struct Pt {
    int x, y;
};

std::string tapButton(int tag) {
    for (const Button& b : kButtons)
        if (b.tag == tag)
            return "tap " + std::to_string(b.x) + " " + std::to_string(kButtonY) + "\nwait 0.2\n";
    return "";
}

// A finger down at the first point, moved to each next one `frames` frames apart, lifted at the
// last.
std::string stroke(int id, const std::vector<Pt>& points, int frames = 1) {
    std::ostringstream s;
    const std::string finger = " " + std::to_string(id) + " ";
    s << "down" << finger << points[0].x << ' ' << points[0].y << "\nframes 1\n";
    for (size_t i = 1; i < points.size(); ++i)
        s << "move" << finger << points[i].x << ' ' << points[i].y << "\nframes " << frames << '\n';
    s << "up" << finger << points.back().x << ' ' << points.back().y << "\nframes 2\n";
    return s.str();
}

// A straight stroke from (x0, y) to (x1, y) in steps of `step` points.
std::string line(int id, int x0, int x1, int y, int step, int frames = 1) {
    std::vector<Pt> points;
    for (int x = x0; step > 0 ? x < x1 : x > x1; x += step)
        points.push_back({x, y});
    points.push_back({x1, y});
    return stroke(id, points, frames);
}

bool isInk(const Rgb& c) {
    // Darker than half-way from the canvas colour to black.
    return c.r + c.g + c.b < (kCanvas.r + kCanvas.g + kCanvas.b) / 2;
}

// How many pixels of the column x, from y - span to y + span, are ink.
int inkRun(const Screenshot& shot, int x, int y, int span = 20) {
    int count = 0;
    for (int row = y - span; row <= y + span; ++row)
        count += isInk(shot.at(x, row)) ? 1 : 0;
    return count;
}

class CanvasBook : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = scratchFolder(std::string("canvas-") + info->name());
        m_book = m_dir / "book";
        fs::create_directories(m_book);
        ASSERT_TRUE(writePng((m_book / "button.png").string(), 80, 60, 200, 60, 60));
        ASSERT_TRUE(writePng((m_book / "brush.png").string(), 16, 16, 255, 255, 255));
        ASSERT_TRUE(writePng((m_book / "cover.png").string(), 300, 200, kCover.r, kCover.g, kCover.b));
        ASSERT_TRUE(
            writePng((m_book / "beneath.png").string(), 300, 200, kBeneath.r, kBeneath.g, kBeneath.b));
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_dir);
    }

    // The painting page: the canvas with the element attributes given, and the buttons.
    void writePaintingBook(const std::string& canvasAttributes) const {
        std::ostringstream s;
        s << R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="2.0" width="1024" height="768" viewType="fit" orientation="landscape"><pages>
<page pagenumber="0" type="normal"><layers><layer><objects>
<object type="canvas" id="1" x="512" y="300" z="0" scale="1" opacity="1" originWidth="800" originHeight="500" backgroundcolor="c8e6ffff" )"
          << canvasAttributes << R"(><subtypes><subtype name="canvas"/></subtypes></object>
</objects></layer><layer><objects>
)";
        for (const Button& b : kButtons)
            s << "<object type=\"image\" id=\"" << b.tag << "\" file=\"button.png\" x=\"" << b.x << "\" y=\""
              << kButtonY << "\" z=\"1\" scale=\"1\" opacity=\"1\" originWidth=\"80\" originHeight=\"60\">"
              << "<actions><action trigger=\"30\" targetId=\"1\" " << b.action << "/></actions></object>\n";
        s << "</objects></layer></layers></page></pages></book>\n";
        std::ofstream(m_book / "book.xml") << s.str();
    }

    PlayerRun play(const std::string& script) const {
        PlayerRun run = PlayerRun::play(m_book.string(), script, m_dir.string());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.traceValid);
        return run;
    }
    Screenshot shot(const std::string& name) const {
        Screenshot s;
        EXPECT_TRUE(s.load((m_dir / (name + ".png")).string())) << name;
        return s;
    }
    fs::path gallery() const { return m_dir / "storage" / "LumekoBooksImages"; }

    fs::path m_dir;
    fs::path m_book;
};

// Slow, middling and fast strokes: the width follows the speed between the element's minimum (2)
// and its maximum, which the book leaves at 0 and which therefore stands for 24. After the
// set-brush-size button (minimum 0, maximum 20) only the maximum has changed. The soft edge fades
// into the canvas colour: the layer is transparent there, not white.
TEST_F(CanvasBook, TheWidthFollowsTheSpeedBetweenTheBrushSizes) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="2")");
    // 4 points every 2 frames is 120 points a second (width 2, the minimum); 20 points a frame
    // 1200 (7.2); 80 points a frame 4800 (more than the maximum).
    const std::string script = line(1, 200, 320, 100, 4, 2) + line(1, 200, 360, 180, 20) +
                               line(1, 200, 840, 260, 80) + tapButton(5) + line(1, 200, 320, 360, 4, 2) +
                               line(1, 200, 840, 440, 80) + "screenshot widths.png\n";
    play(script);
    Screenshot s = shot("widths");
    struct Case {
        const char* name;
        int x, y;
        float width;
    };
    const Case cases[] = {
        {"slow: the minimum", 280, 100, 2},          {"middling: speed / 166", 300, 180, 7.2f},
        {"fast: 0 stood for 24", 600, 260, 24},      {"slow after the button: the minimum kept", 280, 360, 2},
        {"fast after the button: 20", 600, 440, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half of each soft edge's pixel counts as ink.
        EXPECT_NEAR(inkRun(s, c.x, c.y), c.width + 1, 1.5);
    }
    // Across the edge of the wide stroke the ink thins into the canvas colour, never into white.
    int blended = 0;
    for (int y = 260 - 16; y <= 260 - 10; ++y) {
        const Rgb c = s.at(600, y);
        EXPECT_LE(c.b, kCanvas.b + 2) << y;
        if (c.b > 20 && c.b < kCanvas.b - 20 && c.r <= c.g && c.g <= c.b) ++blended;
    }
    EXPECT_GE(blended, 1) << "a soft edge between the ink and the canvas";
    EXPECT_TRUE(near(s.at(600, 260 - 16), kCanvas, 8)) << describe(s.at(600, 244));
}

// Strokes of one width (minimum and maximum 24) end in half discs: before the point the finger went
// down at, after the point it lifted at, round rather than square. With a brush picture the stroke is
// a row of stamps of the picture and gets no caps: its ends are the stamps' square corners.
TEST_F(CanvasBook, StrokesEndInRoundCapsExceptWithABrushPicture) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="24" brushsizemax="24")");
    const std::string script =
        line(1, 300, 600, 200, 60) + tapButton(6) + line(1, 300, 600, 400, 60) + "screenshot caps.png\n";
    play(script);
    Screenshot s = shot("caps");
    struct Case {
        const char* name;
        int y;
        bool square;
    };
    for (const Case& c : {Case{"triangles", 200, false}, Case{"brush picture", 400, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isInk(s.at(450, c.y))) << "the stroke";
        EXPECT_TRUE(isInk(s.at(300 - 8, c.y))) << "its start reaches back past the finger";
        EXPECT_TRUE(isInk(s.at(600 + 8, c.y))) << "its end reaches forward past the finger";
        EXPECT_FALSE(isInk(s.at(300 - 17, c.y))) << "by half the width";
        EXPECT_FALSE(isInk(s.at(600 + 17, c.y)));
        // 14 points from the ends: beyond a disc of radius 12 with its soft edge, inside the stamp.
        for (const Pt corner :
             {Pt{300 - 9, c.y - 11}, Pt{300 - 9, c.y + 11}, Pt{600 + 9, c.y - 11}, Pt{600 + 9, c.y + 11}})
            EXPECT_EQ(isInk(s.at(corner.x, corner.y)), c.square) << corner.x << "," << corner.y;
    }
}

// A tap draws nothing, and leaves nothing for the next stroke either: with a half-transparent
// brush an end cap left over from the tap would darken the stroke where its first part ends.
TEST_F(CanvasBook, ATapLeavesNoEndCapForTheNextStroke) {
    writePaintingBook(R"(brushcolor="00000080" brushsizemin="24" brushsizemax="24")");
    // The same finger (id) taps, then strokes.
    play(stroke(1, {{300, 300}}) + line(1, 300, 600, 300, 60) + "screenshot tap.png\n");
    Screenshot s = shot("tap");
    const Rgb middle = s.at(450, 300);
    EXPECT_FALSE(near(middle, kCanvas, 30)) << "the stroke is drawn: " << describe(middle);
    // Its first part ends half-way to the first move (330).
    for (int x : {334, 338})
        EXPECT_TRUE(near(s.at(x, 300), middle, 6))
            << x << ": " << describe(s.at(x, 300)) << " against " << describe(middle);
}

// The eraser (a brush colour with alpha 0) wipes the strokes back to the canvas colour, with
// triangles and with a brush picture alike.
TEST_F(CanvasBook, TheEraserWipesStrokesWithTrianglesAndWithABrushPicture) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="24")");
    auto down = [](int x) { return stroke(1, {{x, 100}, {x, 180}, {x, 260}, {x, 340}, {x, 420}, {x, 500}}); };
    const std::string script = line(1, 200, 800, 300, 60) + tapButton(3) + down(400) + tapButton(6) +
                               down(600) + "screenshot erased.png\n";
    play(script);
    Screenshot s = shot("erased");
    for (int x : {300, 500, 700})
        EXPECT_TRUE(isInk(s.at(x, 300))) << x << ": left as it was";
    for (int x : {400, 600}) {
        EXPECT_TRUE(near(s.at(x, 300), kCanvas, 16)) << x << ": " << describe(s.at(x, 300));
        EXPECT_TRUE(near(s.at(x, 150), kCanvas, 16)) << x << ": erasing paints nothing";
    }
}

// Two fingers paint two strokes at once. The second goes on after the first has lifted (the canvas
// is followed while any finger is on it), and the strokes never join.
TEST_F(CanvasBook, TwoFingersPaintAtOnce) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="6")");
    std::ostringstream script;
    script << "down 1 200 150\ndown 2 200 400\nframes 1\n";
    for (int x = 240; x <= 600; x += 40)
        script << "move 1 " << x << " 150\nmove 2 " << x << " 400\nframes 1\n";
    script << "up 1 600 150\nframes 1\n";
    for (const Pt p : {Pt{650, 350}, Pt{700, 300}, Pt{750, 350}, Pt{800, 400}})
        script << "move 2 " << p.x << ' ' << p.y << "\nframes 1\n";
    script << "up 2 800 400\nframes 2\nscreenshot fingers.png\n";
    play(script.str());
    Screenshot s = shot("fingers");
    EXPECT_GT(inkRun(s, 400, 150), 0) << "the first finger";
    EXPECT_GT(inkRun(s, 400, 400), 0) << "the second finger";
    EXPECT_GT(inkRun(s, 700, 300, 6), 0) << "the second finger after the first lifted";
    EXPECT_EQ(inkRun(s, 400, 275, 60), 0) << "nothing joins the strokes";
}

// A device numbers fingers anew for every touch, so the id of a finger that painted and lifted
// comes back with the next finger. That finger, gone down beside the canvas while another one holds
// it, starts a stroke of its own when it moves in, not one joined to the old stroke's end.
TEST_F(CanvasBook, AFingerIdUsedAgainStartsAFreshStroke) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="8")");
    play(line(1, 200, 400, 100, 50) + "down 2 600 450\nframes 1\ndown 1 700 600\nframes 1\n" +
         "move 1 700 520\nframes 1\nmove 1 700 440\nframes 1\nmove 1 700 360\nframes 1\n" +
         "up 1 700 360\nup 2 600 450\nframes 2\nscreenshot again.png\n");
    Screenshot s = shot("again");
    EXPECT_GT(inkRun(s, 700, 440, 4), 0) << "the new stroke";
    EXPECT_EQ(inkRun(s, 550, 310, 60), 0) << "nothing from the old stroke's end to the new one";
}

// A finger that slides out of the canvas ends its stroke at the first place outside; when it comes
// back it starts a new one from its last place outside. What it does outside draws nothing inside.
TEST_F(CanvasBook, AFingerSlidesOutOfTheCanvasAndBackIn) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="8")");
    play(stroke(1, {{700, 200},
                    {780, 200},
                    {860, 200},
                    {960, 200},
                    {960, 300},
                    {960, 400},
                    {860, 400},
                    {780, 400},
                    {700, 400}}) +
         "screenshot outside.png\n");
    Screenshot s = shot("outside");
    for (int y : {200, 400}) {
        EXPECT_TRUE(isInk(s.at(820, y))) << y;
        EXPECT_TRUE(isInk(s.at(kRight - 4, y))) << y << ": drawn to the edge";
    }
    EXPECT_EQ(inkRun(s, kRight - 4, 300, 80), 0) << "the way outside is not drawn";
    EXPECT_EQ(inkRun(s, 820, 300, 80), 0) << "no line across the canvas";
    EXPECT_TRUE(near(s.at(kRight + 20, 300), Rgb{255, 255, 255}, 8)) << "nothing outside the canvas";
}

// Strokes land under the finger on a canvas turned by its element's rotation and on a canvas
// inside a picture (placed from that picture's top-left corner).
TEST_F(CanvasBook, StrokesLandUnderTheFingerOnATurnedCanvasAndOnOneInsideAPicture) {
    ASSERT_TRUE(writePng((m_book / "card.png").string(), 200, 200, 240, 240, 240));
    std::ofstream(m_book / "book.xml") << R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="2.0" width="1024" height="768" viewType="fit" orientation="landscape"><pages>
<page pagenumber="0" type="normal"><layers><layer><objects>
<object type="canvas" id="1" x="300" y="300" z="0" scale="1" rotate="30" opacity="1" originWidth="300" originHeight="200" backgroundcolor="c8e6ffff" brushcolor="000000ff" brushsizemin="8" brushsizemax="8"><subtypes><subtype name="canvas"/></subtypes></object>
<object type="image" id="2" file="card.png" x="750" y="300" z="0" scale="1" opacity="1" originWidth="200" originHeight="200"/>
<object type="canvas" id="3" parentId="2" x="100" y="60" z="1" scale="1" opacity="1" originWidth="120" originHeight="60" backgroundcolor="c8e6ffff" brushcolor="000000ff" brushsizemin="8" brushsizemax="8"><subtypes><subtype name="canvas"/></subtypes></object>
</objects></layer></layers></page></pages></book>
)";
    play(line(1, 220, 380, 300, 20) + line(2, 710, 790, 260, 20) + "screenshot painted.png\n");
    Screenshot s = shot("painted");
    for (int x : {240, 300, 360})
        EXPECT_TRUE(isInk(s.at(x, 300))) << x << ": " << describe(s.at(x, 300));
    EXPECT_TRUE(near(s.at(300, 330), kCanvas, 8)) << "off the stroke: " << describe(s.at(300, 330));
    for (int x : {720, 750, 780})
        EXPECT_TRUE(isInk(s.at(x, 260))) << x << ": " << describe(s.at(x, 260));
    EXPECT_TRUE(near(s.at(750, 240), kCanvas, 8))
        << "the canvas spans 230 to 290: " << describe(s.at(750, 240));
    EXPECT_TRUE(near(s.at(750, 320), Rgb{240, 240, 240}, 8))
        << "the picture below it: " << describe(s.at(750, 320));
}

// A finger that only trembles (moves under 3 points) and lifts where it went down leaves what a tap
// leaves: nothing, even with a 24-point brush.
TEST_F(CanvasBook, MovesUnderThreePointsAreIgnored) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="24" brushsizemax="24")");
    play(stroke(1, {{400, 300}, {402, 300}, {400, 302}, {401, 301}, {398, 300}, {400, 300}}) +
         "tap 600 300\n" + "frames 2\nscreenshot tremble.png\n");
    Screenshot s = shot("tremble");
    for (int y = 260; y <= 340; y += 4) {
        EXPECT_EQ(inkRun(s, 400, y, 0) + inkRun(s, 388, y, 0) + inkRun(s, 412, y, 0), 0) << y;
        EXPECT_EQ(inkRun(s, 600, y, 0), 0) << y;
    }
}

// A scratch canvas shows its own picture over the one beneath; the finger scrapes the picture off
// where it goes, and only there. Its pictures are scaled as the element is.
TEST_F(CanvasBook, TheScratchCanvasShowsWhatLiesBeneathWhereTheFingerWent) {
    std::ofstream(m_book / "book.xml") << R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="2.0" width="1024" height="768" viewType="fit" orientation="landscape"><pages>
<page pagenumber="0" type="normal"><layers><layer><objects>
<object type="canvas" id="1" file="cover.png" backgroundimage="beneath.png" x="512" y="384" z="0" scale="2" opacity="1" originWidth="300" originHeight="200" brushcolor="ff0000ff" brushsizemin="30" brushsizemax="30"><subtypes><subtype name="scratch"/></subtypes></object>
</objects></layer></layers></page></pages></book>
)";
    play("screenshot covered.png\n" + line(1, 300, 700, 384, 50) + "screenshot scratched.png\n");
    Screenshot covered = shot("covered");
    Screenshot scratched = shot("scratched");
    for (const Pt p : {Pt{220, 200}, Pt{500, 384}, Pt{800, 570}})
        EXPECT_TRUE(near(covered.at(p.x, p.y), kCover, 8)) << p.x << "," << p.y << ": the 600 x 400 cover";
    for (int x : {320, 500, 680})
        EXPECT_TRUE(near(scratched.at(x, 384), kBeneath, 8)) << x << ": " << describe(scratched.at(x, 384));
    for (const Pt p : {Pt{500, 300}, Pt{500, 470}, Pt{250, 384}, Pt{760, 384}})
        EXPECT_TRUE(near(scratched.at(p.x, p.y), kCover, 8)) << p.x << "," << p.y << ": still covered";
}

// The save button: pictures are numbered on from the host's file count (two files: image_2,
// image_3, image_4), each handed to the gallery once written. After a picture is deleted the count
// names one that is still there; the save takes the next free name and overwrites nothing.
TEST_F(CanvasBook, SavesAreNumberedOnAndOverwriteNothing) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="24")");
    fs::create_directories(gallery());
    ASSERT_TRUE(writePng((gallery() / "image_0.png").string(), 4, 4, 1, 2, 3));
    ASSERT_TRUE(writePng((gallery() / "image_1.png").string(), 4, 4, 1, 2, 3));
    // A stroke along the top of the canvas, then three saves.
    PlayerRun run = play(line(1, 200, 800, 80, 60) + tapButton(4) + tapButton(4) + tapButton(4));
    std::vector<std::string> saved;
    for (const JsonValue* e : run.events("host"))
        if ((*e)["name"].text == "saveToGallery") saved.push_back((*e)["args"].items.at(1).text);
    EXPECT_EQ(saved, (std::vector<std::string>{"image_2", "image_3", "image_4"}));
    Screenshot picture;
    ASSERT_TRUE(picture.load((gallery() / "image_3.png").string()));
    ASSERT_EQ(picture.width(), 800);
    ASSERT_EQ(picture.height(), 500);
    EXPECT_TRUE(isInk(picture.at(400, 80 - kTop))) << "the stroke, near the top";
    EXPECT_TRUE(near(picture.at(400, 400), kCanvas, 8)) << describe(picture.at(400, 400));

    fs::remove(gallery() / "image_0.png");
    const auto before = fs::last_write_time(gallery() / "image_4.png");
    const auto size = fs::file_size(gallery() / "image_4.png");
    run = play(tapButton(4));
    EXPECT_TRUE(fs::exists(gallery() / "image_5.png"));
    EXPECT_EQ(fs::last_write_time(gallery() / "image_4.png"), before);
    EXPECT_EQ(fs::file_size(gallery() / "image_4.png"), size);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(gallery())) {
        ++files;
        EXPECT_EQ(entry.path().filename().string().rfind("image_", 0), 0u) << "no partial picture left";
    }
    EXPECT_EQ(files, 5u);

    // Without a picture folder the host makes one.
    fs::remove_all(gallery());
    play(tapButton(4));
    EXPECT_TRUE(fs::exists(gallery() / "image_0.png"));
}

// Going to the background destroys the GL context; coming back makes a new one. The drawing comes
// back pixel for pixel (the erased part too), and new strokes land on it.
TEST_F(CanvasBook, TheDrawingSurvivesARecreatedContext) {
    writePaintingBook(R"(brushcolor="000000ff" brushsizemin="6")");
    PlayerRun run =
        play(line(1, 200, 800, 200, 60) + tapButton(2) + line(1, 200, 800, 300, 40) + tapButton(3) +
             stroke(1, {{500, 100}, {500, 200}, {500, 300}, {500, 400}}) + "screenshot before.png\n" +
             "background\nwait 0.5\nforeground\nwait 0.2\nscreenshot after.png\n" + tapButton(2) +
             line(1, 200, 800, 450, 60) + "screenshot more.png\n");
    Screenshot before = shot("before");
    Screenshot after = shot("after");
    ASSERT_EQ(before.width(), after.width());
    int different = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const Rgb a = before.at(x, y), b = after.at(x, y);
            different += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    EXPECT_EQ(different, 0);
    EXPECT_TRUE(isInk(after.at(300, 200)));
    EXPECT_TRUE(near(after.at(300, 300), Rgb{255, 0, 0}, 40)) << describe(after.at(300, 300));
    EXPECT_TRUE(near(after.at(500, 300), kCanvas, 16)) << "erased before the background";
    Screenshot more = shot("more");
    EXPECT_TRUE(near(more.at(300, 450), Rgb{255, 0, 0}, 40)) << "new strokes land after the foreground";
    bool destroyed = false, recreated = false;
    for (const JsonValue* e : run.events("log")) {
        destroyed = destroyed || (*e)["message"].text == "GL context destroyed (background)";
        recreated = recreated || (*e)["message"].text == "GL context re-created (foreground)";
    }
    EXPECT_TRUE(destroyed && recreated);
}

} // namespace
