#include "ProgramRun.h"
#include "engine/platform/LeakCheckSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

// The sample book's tour played twice at the same time gives the same trace, byte for byte. The
// player runs on a virtual clock, so a difference comes from somewhere else (threads, addresses,
// the wall clock, memory read before it was written) and would make every trace-based check
// unreliable.
namespace {

// The tour without its screenshot commands: they only write pictures (the tour test checks them),
// and without them both runs can play at once with nothing on disk in common.
std::string tourWithoutScreenshots() {
    std::ifstream in(std::string(LUMEKO_SOURCE_DIR) + "/books/sample/tour.script");
    std::string script;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command != "screenshot") script += line + "\n";
    }
    return script;
}

ProgramOutput playTour(const std::string& folder, const std::string& script) {
    return runProgram({LUMEKO_PLAYER_BINARY, "--headless", "--trace", "-", "--storage", folder + "storage",
                       "--script", script, std::string(LUMEKO_SOURCE_DIR) + "/books/sample"});
}

// The trace with the run's own storage folder (the painting page saves a picture there) named the
// same for both runs.
std::string withStorageNamed(std::string trace, const std::string& storage) {
    for (size_t at = 0; (at = trace.find(storage, at)) != std::string::npos;)
        trace.replace(at, storage.size(), "STORAGE");
    return trace;
}

TEST(Determinism, TheTourPlayedTwiceGivesTheSameTrace) {
    // The sanitizers add nothing to this comparison and make the tour several times slower; the
    // build without them runs it.
    if (engine::kAddressSanitizer) GTEST_SKIP() << "played in the build without the sanitizers";
    const std::string folder = scratchFolder("determinism");
    const std::string script = folder + "tour.script";
    std::ofstream(script) << tourWithoutScreenshots();

    auto first = std::async(std::launch::async, [&] { return playTour(folder + "first-", script); });
    const ProgramOutput second = playTour(folder + "second-", script);
    const ProgramOutput one = first.get();
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string oneTrace = withStorageNamed(one.out, folder + "first-storage");
    const std::string secondTrace = withStorageNamed(second.out, folder + "second-storage");
    const std::vector<std::string> a = splitLines(oneTrace), b = splitLines(secondTrace);
    ASSERT_GT(a.size(), 1000u) << "the tour traced too little to compare";
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "the traces part at line " << i + 1;
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(oneTrace == secondTrace);
}

} // namespace
