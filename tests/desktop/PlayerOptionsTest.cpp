#include "hosts/desktop/PlayerOptions.h"

#include <gtest/gtest.h>

TEST(PlayerOptions, ReadsEveryOption) {
    PlayerOptions o;
    std::string error;
    ASSERT_TRUE(PlayerOptions::parse({"--headless", "--size", "800x1280", "--script", "s.txt", "--trace", "-",
                                      "--screenshot", "shot.png", "--frames", "42", "--storage=/tmp/st",
                                      "--preview", "--show-sensors", "--inspect", "books/sample"},
                                     o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.screenWidth, 800);
    EXPECT_EQ(o.screenHeight, 1280);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.tracePath, "-");
    EXPECT_EQ(o.screenshotPath, "shot.png");
    ASSERT_TRUE(o.frames.has_value());
    EXPECT_EQ(*o.frames, 42);
    EXPECT_EQ(o.storagePath, "/tmp/st");
    EXPECT_TRUE(o.preview);
    EXPECT_TRUE(o.showSensors);
    EXPECT_TRUE(o.inspect);
    EXPECT_EQ(o.book, "books/sample");
}

TEST(PlayerOptions, DefaultsWithOnlyABook) {
    PlayerOptions o;
    std::string error;
    ASSERT_TRUE(PlayerOptions::parse({"book"}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.screenWidth, 1024);
    EXPECT_EQ(o.screenHeight, 768);
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_FALSE(o.showSensors);
    EXPECT_FALSE(o.inspect);
    ASSERT_TRUE(PlayerOptions::parse({"--frames", "0", "--", "-odd-name"}, o, error)) << error;
    EXPECT_EQ(*o.frames, 0);
    EXPECT_EQ(o.book, "-odd-name");
}

TEST(PlayerOptions, RejectsWhatItCannotUse) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--headless"},
        {"--size", "1024", "b"},
        {"--size", "0x768", "b"},
        {"--size", "-5x7", "b"},
        {"--size", "20000x10", "b"},
        {"--frames", "ten", "b"},
        {"--frames", "-3", "b"},
        {"--frames"},
        {"--bogus", "b"},
        {"--headless=yes", "b"},
        {"a", "b"},
    };
    for (const auto& args : cases) {
        PlayerOptions o;
        std::string error;
        EXPECT_FALSE(PlayerOptions::parse(args, o, error)) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlayerOptions, ResolutionText) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    const Case cases[] = {
        {"1024x768", true, 1024, 768}, {"800X1280", true, 800, 1280}, {"1x1", true, 1, 1},
        {"x768", false, 0, 0},         {"1024x", false, 0, 0},        {"1024*768", false, 0, 0},
        {"1024x768x2", false, 0, 0},   {" 1024x768", false, 0, 0},    {"+1024x768", false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(parseResolutionText(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}
