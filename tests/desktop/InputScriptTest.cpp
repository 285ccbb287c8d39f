#include "hosts/desktop/InputScript.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

using Kind = ScriptCommand::Kind;

TEST(InputScript, ReadsEveryCommandWithItsArguments) {
    const std::string text = "# a test script\n"
                             "wait 0.5\n"
                             "frames 3   # trailing comment\n"
                             "screenshot out/first page.png\n"
                             "down 1 10 20\n"
                             "move 1 11.5 -2\n"
                             "up 1 12 22\n"
                             "cancel 2\n"
                             "\ttap 100 200\r\n"
                             "drag 1 2 3 4 0.25\n"
                             "shake\n"
                             "tilt 0.1 -0.2 -1\n"
                             "blow\nfirst\nbackground\nforeground\norientation\nexit\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, error)) << error;
    const auto& c = script.commands();
    ASSERT_EQ(c.size(), 17u);
    const Kind kinds[] = {
        Kind::Wait,   Kind::Frames,     Kind::Screenshot, Kind::Down,        Kind::Move, Kind::Up,
        Kind::Cancel, Kind::Tap,        Kind::Drag,       Kind::Shake,       Kind::Tilt, Kind::Blow,
        Kind::First,  Kind::Background, Kind::Foreground, Kind::Orientation, Kind::Exit};
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ(c[i].kind, kinds[i]) << i;
    EXPECT_EQ(c[0].numbers, std::vector<double>({0.5}));
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].numbers, std::vector<double>({3}));
    EXPECT_EQ(c[2].path, "out/first page.png");
    EXPECT_EQ(c[4].touchId, 1);
    EXPECT_EQ(c[4].numbers, std::vector<double>({11.5, -2}));
    EXPECT_EQ(c[6].touchId, 2);
    EXPECT_TRUE(c[6].numbers.empty());
    EXPECT_EQ(c[7].numbers, std::vector<double>({100, 200}));
    EXPECT_EQ(c[8].numbers, std::vector<double>({1, 2, 3, 4, 0.25}));
    EXPECT_EQ(c[10].numbers, std::vector<double>({0.1, -0.2, -1}));
}

TEST(InputScript, RejectsBadLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* expected; // part of the message
    };
    const Case cases[] = {
        {"jump 1 2", "line 1: unknown command \"jump\""},
        {"wait", "line 1: wait needs 1 argument"},
        {"\n\nwait -1", "line 3: duration"},
        {"wait 1e400", "not a number"},
        {"wait nan", "not a number"},
        {"frames 2.5", "frame count"},
        {"frames -1", "frame count"},
        {"down -1 0 0", "touch id"},
        {"down 1.5 0 0", "touch id"},
        {"down 1 0", "down needs 3 arguments"},
        {"tap 1 2 3", "unexpected \"3\" after tap"},
        {"tap 1x 2", "\"1x\" is not a number"},
        {"drag 0 0 1 1 -0.1", "duration"},
        {"screenshot", "screenshot needs a file path"},
        {"shake now", "unexpected \"now\""},
        {"key", "key needs 1 argument"},
        {"key Q", "\"Q\" is not a key of the player's window"},
        {"key PageDown PageUp", "unexpected \"PageUp\""},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
        EXPECT_TRUE(script.commands().empty()) << c.text;
    }
}

TEST(InputScript, KeysAreTheWindowsKeysBySDLsNamesInAnyCase) {
    struct Case {
        const char* name;
        SDL_Keycode key;
    };
    const Case cases[] = {{"I", SDLK_i},           {"i", SDLK_i},       {"PageDown", SDLK_PAGEDOWN},
                          {"pageup", SDLK_PAGEUP}, {"P", SDLK_p},       {".", SDLK_PERIOD},
                          {"Escape", SDLK_ESCAPE}, {"Left", SDLK_LEFT}, {"S", SDLK_s}};
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.parse(std::string("key ") + c.name, error)) << c.name << ": " << error;
        ASSERT_EQ(script.commands().size(), 1u);
        EXPECT_EQ(script.commands()[0].kind, Kind::Key);
        EXPECT_EQ(script.commands()[0].key, c.key) << c.name;
    }
}

TEST(InputScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("", error));
    EXPECT_TRUE(script.commands().empty());
    ASSERT_TRUE(script.parse("  # nothing\n\n#\n", error));
    EXPECT_TRUE(script.commands().empty());
}

TEST(InputScript, MissingFileIsAnError) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.load("/nonexistent/lumeko/script.txt", error));
    EXPECT_NE(error.find("/nonexistent/lumeko/script.txt"), std::string::npos);
}
