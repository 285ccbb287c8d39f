#include "PlayerRun.h"
#include "tests/support/TestFiles.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One broken fixture book of tests/books/, the script that reaches its broken parts and the tag
// whose tap must still start something.
struct BrokenBook {
    const char* book;
    const char* script;
    int tappedTag;
};

void PrintTo(const BrokenBook& c, std::ostream* out) {
    *out << c.book << ", tap on " << c.tappedTag;
}

const BrokenBook kBrokenBooks[] = {
    {"broken_huge_counts", "wait 0.2\ntap 300 384\nwait 0.6\n", 60},
    {"broken_huge_counts", "wait 0.2\ntap 700 384\nwait 0.6\n", 61},
    {"broken_text_sizes", "wait 0.2\ntap 300 600\nwait 0.4\n", 70},
};

class BrokenBooks : public ::testing::TestWithParam<BrokenBook> {
  protected:
    void SetUp() override { m_dir = scratchFolder("broken-" + std::to_string(counter++)); }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_dir);
    }

    static inline int counter = 0;
    fs::path m_dir;
};

} // namespace

// A broken book plays to the end of its script and exits cleanly: the last command, a screenshot,
// is written, and the broken action's tap was still offered and started something.
TEST_P(BrokenBooks, PlaysToItsLastFrame) {
    const BrokenBook& c = GetParam();
    const std::string last = (m_dir / "last.png").string();
    PlayerRun run = PlayerRun::play(stageFixtureBook(c.book, m_dir.string()),
                                    std::string(c.script) + "screenshot " + last + "\n", m_dir.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.traceValid);
    EXPECT_TRUE(fs::exists(last)) << "the script's last command ran";
    EXPECT_EQ(run.startedTriggers(c.tappedTag, 30).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenBooks, ::testing::ValuesIn(kBrokenBooks),
                         [](const ::testing::TestParamInfo<BrokenBook>& info) {
                             return std::string(info.param.book).substr(7) + "_tag" +
                                    std::to_string(info.param.tappedTag);
                         });

// A blink and a waddle of no duration, 9999 cycles and 9999 repeats ask for 10^8 steps at one
// instant: they end on their first step (saying in the log that the repetitions within it were
// skipped), their next state applies and their chains go on to a jump.
TEST_F(BrokenBooks, ZeroLengthCyclesRepeatedThousandsOfTimesEndAtOnceAndChainOn) {
    const std::string last = (m_dir / "last.png").string();
    PlayerRun run = PlayerRun::play(
        stageFixtureBook("broken_huge_counts", m_dir.string()),
        "wait 0.2\ntap 300 600\nwait 0.1\ntap 700 600\nwait 0.4\nscreenshot " + last + "\n", m_dir.string());
    EXPECT_EQ(run.status, 0) << run.err;
    int skipsSaid = 0;
    for (const JsonValue* e : run.events("log"))
        skipsSaid += (*e)["tag"].text == "Repeat";
    EXPECT_EQ(skipsSaid, 2);
    for (int tag : {62, 63}) {
        SCOPED_TRACE("tag " + std::to_string(tag));
        auto started = run.actions(tag, "start"), ended = run.actions(tag, "end");
        ASSERT_EQ(started.size(), 2u);
        ASSERT_EQ(ended.size(), 2u);
        EXPECT_EQ((*ended[0])["frame"].number, (*started[0])["frame"].number) << "ends on its first step";
        EXPECT_EQ(number(*ended[0], {"rotation"}), 0) << "the waddle is back at rest";
        EXPECT_EQ(run.states(tag), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
    }
    Screenshot shot;
    ASSERT_TRUE(shot.load(last));
    for (int x : {300, 700})
        EXPECT_TRUE(near(shot.at(x, 600), Rgb{0x20, 0xa0, 0x40}))
            << "shown at rest: " << describe(shot.at(x, 600));
}
