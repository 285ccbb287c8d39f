#include "PlayerRun.h"

#include "tests/support/ClipWriter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// lumeko-player plays a book whose one page shows a clip of 20 pictures at 10 a second (picture n
// filled with clipColour(n)) in a 480 x 270 frame at 100, 150 on the screen, with controls.
namespace {

constexpr int kX = 100, kY = 150, kW = 480, kH = 270;
constexpr int kPictures = 20;
// The play / pause button at the left end of the strip along the frame's bottom.
constexpr int kButtonX = kX + 16, kButtonY = kY + kH - 12;

std::string bookXml(const std::string& file) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<document>
  <book version="1" width="1024" height="768" orientation="landscape">
    <pages>
      <page pagenumber="0" orientation="landscape">
        <layers>
          <layer>
            <objects>
              <object type="video" id="7" file=")" +
           file +
           R"(" x="100" y="150" z="1" scale="1" opacity="1" originWidth="480" originHeight="270" autoPlay="True" showControl="True"/>
            </objects>
          </layer>
        </layers>
      </page>
    </pages>
  </book>
</document>
)";
}

class VideoBook : public ::testing::Test {
  protected:
    // A book in a scratch folder with `bytes` as videos/clip.avi (no file when null).
    std::string makeBook(const std::vector<unsigned char>* bytes) {
        m_dir = scratchFolder(std::string("video-book-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir + "book/videos");
        std::ofstream(m_dir + "book/book.xml") << bookXml("videos/clip.avi");
        if (bytes)
            std::ofstream(m_dir + "book/videos/clip.avi", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
        return m_dir + "book";
    }
    PlayerRun play(const std::string& book, const std::string& script) {
        PlayerRun run = PlayerRun::play(book, script, m_dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.traceValid);
        return run;
    }
    std::string shot(const std::string& name) const { return m_dir + name + ".png"; }
    Rgb centre(const std::string& name) const {
        Screenshot s;
        EXPECT_TRUE(s.load(shot(name))) << name;
        return s.at(kX + kW / 2, kY + kH / 2);
    }
    int pictureIn(const std::string& name) const {
        const Rgb c = centre(name);
        return clipPictureOf(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), kPictures);
    }
    // The frame in which the trace logs a line containing `text`, or -1.
    static int frameOfLog(const PlayerRun& run, const std::string& text) {
        for (const JsonValue* e : run.events("log"))
            if ((*e)["message"].text.find(text) != std::string::npos) return int((*e)["frame"].number);
        return -1;
    }
    static int frameOfHost(const PlayerRun& run, const std::string& name) {
        for (const JsonValue* e : run.events("host"))
            if ((*e)["name"].text == name) return int((*e)["frame"].number);
        return -1;
    }

    void TearDown() override {
        if (!HasFailure() && !m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

    std::string m_dir;
};

// The clip moves on one sixtieth of a second with every frame drawn after the view was added, and
// not while the app is in the background: a screenshot's frame number tells which picture it shows.
TEST_F(VideoBook, ShowsThePictureOfItsTimeHoldsInTheBackgroundAndPausesAtTheButton) {
    ClipSpec spec;
    spec.sound = true;
    const std::vector<unsigned char> clip = writeClip(spec);
    ASSERT_FALSE(clip.empty());
    const std::string book = makeBook(&clip);
    // A screenshot is taken when its frame is drawn, and nothing is drawn in the background.
    PlayerRun run =
        play(book, "wait 1.0\nscreenshot " + shot("a") + "\nframes 1\nbackground\nwait 1.0\nforeground\n" +
                       "screenshot " + shot("b") + "\nwait 0.5\nscreenshot " + shot("c") + "\ntap " +
                       std::to_string(kButtonX) + " " + std::to_string(kButtonY) + "\nscreenshot " +
                       shot("d") + "\nwait 0.5\nscreenshot " + shot("e") + "\n");
    const int shown = frameOfHost(run, "addVideoView");
    const int a = frameOfLog(run, shot("a")), back = frameOfHost(run, "pauseVideoView"),
              fore = frameOfHost(run, "resumeVideoView"), c = frameOfLog(run, shot("c"));
    ASSERT_TRUE(shown >= 0 && a > shown && back > a && fore > back && c > fore);
    EXPECT_GE(frameOfLog(run, "videos/clip.avi: 96 x 54, 2.00 s, with sound, playing"), 0);

    // Picture n is due at n / 10 s: frame f shows picture (f - shown) / 6.
    const int atA = (a - shown) / 6;
    EXPECT_EQ(pictureIn("a"), atA);
    // The GL context is lost in the background; the picture held comes back with the new one.
    EXPECT_EQ(pictureIn("b"), atA) << "held still in the background (b is drawn as the app comes back)";
    EXPECT_EQ(pictureIn("c"), (back - shown + c - fore) / 6);
    // The button's tap lifts in the frame after the press: the clip stops there, and stays.
    EXPECT_EQ(pictureIn("d"), pictureIn("e"));
    EXPECT_LE(pictureIn("e") - pictureIn("c"), 1);
    EXPECT_TRUE(run.events("trigger").empty()) << "the button's touches do not reach the page";
}

TEST_F(VideoBook, StopsAtTheLastPicture) {
    const std::vector<unsigned char> clip = writeClip(ClipSpec{});
    ASSERT_FALSE(clip.empty());
    const std::string book = makeBook(&clip);
    PlayerRun run = play(book, "wait 3.0\nscreenshot " + shot("end") + "\n");
    EXPECT_GE(frameOfLog(run, "videos/clip.avi ended after 2.00 s"), 0);
    EXPECT_EQ(pictureIn("end"), kPictures - 1);
}

// A clip that cannot be read or decoded leaves the dark placeholder in its frame, with a warning;
// the book plays on.
TEST_F(VideoBook, AClipThatDoesNotPlayLeavesTheDarkPlaceholder) {
    std::vector<unsigned char> noise(3000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>(i * 151 + 3);
    const std::vector<unsigned char> empty;
    const struct {
        const char* what;
        const std::vector<unsigned char>* bytes;
        const char* reason;
    } cases[] = {
        {"noise", &noise, "not a clip FFmpeg can read"},
        {"an empty file", &empty, "the file is empty or cannot be read"},
        {"no file", nullptr, "the file is empty or cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string book = makeBook(c.bytes);
        PlayerRun run = play(book, "wait 1.0\nscreenshot " + shot("broken") + "\n");
        const std::string warning =
            std::string("cannot play the video ") + m_dir + "book/videos/clip.avi: " + c.reason;
        EXPECT_EQ(frameOfLog(run, warning), frameOfLog(run, "; a dark placeholder stands in"));
        EXPECT_GE(frameOfLog(run, warning), 0);
        EXPECT_TRUE(near(centre("broken"), Rgb{24, 24, 28}, 8)) << describe(centre("broken"));
    }
}

} // namespace
