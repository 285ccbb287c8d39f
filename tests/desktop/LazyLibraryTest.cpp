#include "hosts/desktop/LazyLibrary.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LogLines {
    LogLines() {
        engine::setLogSink([this](const char* tag, const char* message) {
            lines.push_back(std::string(tag) + ": " + message);
        });
    }
    ~LogLines() { engine::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

// Stands for a function of the library in the test's calls.
int standIn(int value) {
    return value;
}

// A library that is not there answers every call with its failure value; why is told once, by
// the first call, and stays readable.
TEST(LazyLibrary, AMissingLibraryAnswersFailuresAndSaysWhyOnce) {
    LogLines log;
    LazyLibrary library("liblumeko-no-such-library.so.1", "the test library", "Test");
    EXPECT_EQ(library.symbol("anything"), nullptr);
    EXPECT_EQ(library.symbol("anythingElse"), nullptr);
    EXPECT_EQ(callLazily<&standIn>(library, "standIn", -7, 3), -7);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(
        log.lines[0].rfind("Test: the test library liblumeko-no-such-library.so.1 cannot be loaded: ", 0), 0u)
        << log.lines[0];
    EXPECT_NE(library.failure().find("liblumeko-no-such-library.so.1"), std::string::npos);
}

// A library that is there gives its functions; one it does not have is told by name, once.
TEST(LazyLibrary, ALoadedLibraryGivesItsFunctionsAndNamesAMissingOne) {
    LogLines log;
    LazyLibrary library("libSDL2_mixer-2.0.so.0", "the sound mixer", "Test");
    EXPECT_EQ(library.failure(), "");
    using Linked = const void* (*)();
    const auto linked = reinterpret_cast<Linked>(library.symbol("Mix_Linked_Version"));
    ASSERT_NE(linked, nullptr);
    EXPECT_NE(linked(), nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(library.symbol("Mix_NoSuchFunction"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              "Test: the sound mixer libSDL2_mixer-2.0.so.0 has no function Mix_NoSuchFunction");
}

} // namespace
