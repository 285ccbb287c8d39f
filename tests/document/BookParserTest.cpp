#include "player/document/BookParser.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "jni/bridge/HostBackend.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/document/ActionProperties.h"
#include "player/document/BookDesignSize.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"
#include "player/document/VariableProperties.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kFixtures = std::string(LUMEKO_SOURCE_DIR) + "/tests/document/fixtures/";

// Reads a fixture book with "/res/" as the resource directory, recording host calls and the design
// size handed on.
class BookParserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        installHostBackend(&host);
        engine::FileUtils::getInstance()->setResourceDirectory("/res/");
        BookDesignSize::setHandler([this](int w, int h) { designSizes.emplace_back(w, h); });
    }
    void TearDown() override {
        BookDesignSize::setHandler(nullptr);
        engine::FileUtils::getInstance()->setResourceDirectory("");
        installHostBackend(nullptr);
    }

    std::unique_ptr<BookProperties> read(const std::string& fixture) {
        engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
        EXPECT_TRUE(parser->parseXMLFileWithProperties((kFixtures + fixture).c_str()));
        auto book = parser->takeBookProperties();
        EXPECT_NE(book, nullptr);
        return book;
    }

    static NodeProperties& element(BookProperties& book, size_t page, size_t index) {
        return *book.pages.at(page)->objects.at(index);
    }

    RecordingHostBackend host;
    std::vector<std::pair<int, int>> designSizes;
};

} // namespace

TEST_F(BookParserTest, FirstValueWinsAndMusicKeys) {
    auto book = read("first_value_wins.xml");
    EXPECT_FLOAT_EQ(book->version, 2.5f);
    EXPECT_EQ(book->orientation, PageOrientationLandscape);
    EXPECT_EQ(book->viewType, ViewTypeFill);
    ASSERT_EQ(book->pages.size(), 1u);
    const PageProperties& page = *book->pages[0];
    EXPECT_TRUE(page.loopBackgroundMusic);       // attribute "True" beats the music key "False"
    EXPECT_TRUE(page.stopBackgroundMusicOnExit); // from the music key
    EXPECT_EQ(page.pageNumber, 1);
    EXPECT_EQ(page.viewType, ViewTypeStretch);
    EXPECT_STREQ(page.backgroundMusicPath, "/res/music/theme.mp3");
    EXPECT_EQ(page.layerCount, 1);
    const NodeProperties& node = *page.objects.at(0);
    EXPECT_EQ(node.tag, 3);
    EXPECT_EQ(node.location, engine::Point(120, -40));
    EXPECT_STREQ(node.filePath, "a.png");
}

TEST_F(BookParserTest, ParseLogsTheLoadResultAndHandsOnTheDesignSize) {
    read("first_value_wins.xml");
    const RecordingHostBackend::Call* log = host.last("printDebugLog");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->args, (std::vector<std::string>{"BookParser", "No error"}));
    EXPECT_EQ(designSizes, (std::vector<std::pair<int, int>>{{1024, 768}}));
}

TEST_F(BookParserTest, ElementRules) {
    auto book = read("element_rules.xml");
    EXPECT_EQ(designSizes, (std::vector<std::pair<int, int>>{{768, 1024}}));
    ASSERT_EQ(book->pages.size(), 2u);
    const PageProperties& page = *book->pages[0];
    EXPECT_EQ(page.layerCount, 3);
    EXPECT_EQ(page.type, PageTypeNormal);
    EXPECT_EQ(page.viewType, ViewTypeUnspecified);
    EXPECT_EQ(page.orientation, PageOrientationUnspecified);
    EXPECT_EQ(page.orientationAutoLock, PageOrientationLocked);
    EXPECT_TRUE(page.hasGravity);
    EXPECT_EQ(page.gravity, engine::Point(0, -10));
    ASSERT_EQ(page.objects.size(), 9u);

    const NodeProperties& text = element(*book, 0, 0);
    EXPECT_STREQ(text.filePath, "Font"); // the font name replaces the file
    EXPECT_STREQ(text.text, "Hello");
    EXPECT_EQ(text.type, NodeTypeText);
    EXPECT_EQ(text.textAlignment, 0);
    EXPECT_EQ(text.fontSize, 24.0f);
    EXPECT_EQ(text.parentTag, -1);
    EXPECT_EQ(text.layer, 0);

    EXPECT_EQ(element(*book, 0, 1).anchor, engine::Point(0.5f, 0.5f)); // only anchory given
    const NodeProperties& scaled = element(*book, 0, 2);
    EXPECT_EQ(scaled.anchor, engine::Point(0.25f, 0.75f));
    EXPECT_EQ(scaled.scaleX, 2.0f);
    EXPECT_EQ(scaled.scaleY, 2.0f);
    EXPECT_EQ(scaled.originSize, engine::Size(100, 60));

    const NodeProperties& sheet = element(*book, 0, 3);
    EXPECT_EQ(sheet.repeat, -1);
    EXPECT_EQ(sheet.columns, 4);
    EXPECT_EQ(sheet.rows, 2);
    EXPECT_FLOAT_EQ(sheet.delay, 0.1f);
    EXPECT_EQ(element(*book, 0, 4).repeat, -1);
    const NodeProperties& flags = element(*book, 0, 5);
    EXPECT_EQ(flags.repeat, 9999);
    EXPECT_TRUE(flags.flipX);
    EXPECT_FALSE(flags.flipY);
    EXPECT_TRUE(flags.touchOnTransparent);

    const NodeProperties& canvas = element(*book, 0, 6);
    EXPECT_EQ(canvas.layer, 1);
    EXPECT_EQ(canvas.parentTag, 1);
    EXPECT_EQ(canvas.canvasSubtype, 2); // canvas, then another name, then scratch: the last wins
    EXPECT_EQ(canvas.brushSizeMin, 3.5f);
    EXPECT_EQ(canvas.brushSizeMax, 9.0f);
    EXPECT_EQ(canvas.backgroundColor, engine::Color4F(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(canvas.foregroundColor, engine::Color4F(0, 0, 0, 0));
    EXPECT_EQ(canvas.brushColor, engine::Color4F(0, 0, 0, 1));
    EXPECT_STREQ(canvas.brushImage, "brush.png");
    EXPECT_EQ(canvas.backgroundImage.get(), nullptr);

    const NodeProperties& sensor = element(*book, 0, 7);
    EXPECT_EQ(sensor.sensorShape, 1);
    EXPECT_EQ(sensor.sensorLongRadius, 40.0f);
    EXPECT_EQ(sensor.sensorShortRadius, 20.0f);

    const NodeProperties& odd = element(*book, 0, 8);
    EXPECT_EQ(odd.type, NodeTypeUnrecognised);
    EXPECT_EQ(odd.location, engine::Point(0, static_cast<float>(INT_MIN)));
    EXPECT_EQ(odd.z, 2);

    const PageProperties& drawme = *book->pages[1];
    EXPECT_EQ(drawme.type, PageTypeDrawme);
    EXPECT_EQ(drawme.viewType, ViewTypeFit);
    EXPECT_EQ(drawme.orientation, PageOrientationPortrait);
    EXPECT_EQ(drawme.orientationAutoLock, PageOrientationNotLocked);
    EXPECT_FALSE(drawme.hasGravity);
    EXPECT_EQ(drawme.layerCount, 0);
}

TEST_F(BookParserTest, ActionRules) {
    auto book = read("action_rules.xml");
    const ActionList& actions = element(*book, 0, 0).actions;
    ASSERT_EQ(actions.size(), 15u);

    const ActionProperties& animation = *actions[0];
    EXPECT_EQ(animation.type, ActionTypeAnimation);
    EXPECT_EQ(animation.startFrame, 2);
    EXPECT_EQ(animation.endFrame, 4); // pulled back into the five frames of the sheet
    EXPECT_EQ(animation.frameCount, 3);
    EXPECT_STREQ(animation.locationPrefix, "frames/cat_");
    EXPECT_STREQ(animation.soundPath, "/res/frames/cat_");
    EXPECT_EQ(animation.framesSequence, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(animation.repeat, 1);
    EXPECT_EQ(animation.localState, -1); // id 0: any state of the owner
    EXPECT_EQ(animation.targetState, -1);
    EXPECT_EQ(animation.duration, 1.0f);
    EXPECT_EQ(animation.targetTag, -1);
    EXPECT_EQ(animation.count, 1);
    EXPECT_EQ(animation.trigger, 0);
    EXPECT_EQ(animation.nextState, 0);

    const ActionProperties& move = *actions[1];
    EXPECT_EQ(move.easeType, 0); // a name reads as 0
    EXPECT_EQ(move.endPosition, engine::Point(10, -20.5f));
    EXPECT_EQ(move.destPageNumber, 50);
    EXPECT_EQ(move.destScaleX, 50.0f);
    EXPECT_EQ(move.destScaleY, 50.0f);
    EXPECT_FLOAT_EQ(move.opacityTo, 0.5f);
    EXPECT_EQ(move.repeat, -1);

    const ActionProperties& scale = *actions[2];
    EXPECT_EQ(scale.easeType, 3);
    EXPECT_EQ(scale.localState, 2);
    EXPECT_EQ(scale.targetTag, 0);
    EXPECT_EQ(scale.targetState, 3);
    EXPECT_EQ(scale.nextState, 4);
    EXPECT_EQ(scale.localNextState, 5);
    EXPECT_EQ(scale.count, 0);
    EXPECT_EQ(scale.trigger, 30);
    EXPECT_EQ(scale.duration, 0.0f);

    const ActionProperties& sound = *actions[3];
    EXPECT_STREQ(sound.soundPath, "/res/sounds/meow.mp3");
    EXPECT_EQ(sound.soundPlayTime, 1.5f);
    EXPECT_TRUE(sound.url.empty()); // only links read their url
    EXPECT_EQ(actions[4]->url.view(), "http://example.org/a?b=1&c=2");
    EXPECT_EQ(actions[5]->angle, 15.0f);

    EXPECT_EQ(actions[6]->type, ActionTypeShear);
    EXPECT_EQ(actions[6]->skewKind, 0);
    EXPECT_EQ(actions[6]->horizontal, 10.0f);
    EXPECT_EQ(actions[6]->vertical, 0.0f);
    EXPECT_EQ(actions[7]->skewKind, 1);
    EXPECT_EQ(actions[8]->type, ActionTypeUnknown);
    EXPECT_EQ(actions[8]->pageTransitionType, 23);
    EXPECT_EQ(actions[8]->willDoType, 3);
    EXPECT_EQ(actions[9]->destPageNumber, 3);
    EXPECT_EQ(actions[9]->pageTransitionType, 11);

    const ActionProperties& drag = *actions[10];
    EXPECT_EQ(drag.restrictedType, 0);
    EXPECT_EQ(drag.breakBounceRangeX, 0.0f);
    EXPECT_GT(drag.bounceBackSpeed, 0.0f);
    EXPECT_TRUE(drag.pinchScale);
    EXPECT_FALSE(drag.pinchRotate);

    const ActionProperties& particle = *actions[11];
    EXPECT_TRUE(particle.canRunWhileRunning);
    EXPECT_EQ(particle.angle, 45.0f);
    EXPECT_EQ(particle.particle().speed, 80.0f);
    EXPECT_EQ(particle.particle().particleModeType, 0);
    EXPECT_TRUE(particle.particle().particleBlend);
    EXPECT_EQ(particle.particle().startColor, engine::Color4F(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(particle.particle().endColor, engine::Color4F(0, 1, 0, 1));
    EXPECT_EQ(particle.particle().startColorRVar, 0.5f);
    EXPECT_STREQ(particle.particle().particleImagePath, "/res/spark.png");
    EXPECT_EQ(actions[12]->particle().particleModeType, 1);

    const ActionProperties& puzzle = *actions[13];
    EXPECT_TRUE(puzzle.puzzleShadow);
    EXPECT_FALSE(puzzle.pieceAnimated);
    EXPECT_EQ(puzzle.puzzleParticleType, 2);
    EXPECT_EQ(puzzle.puzzleType, 1);
    EXPECT_EQ(puzzle.appearType, 8);
    EXPECT_EQ(puzzle.generous, 12.0f);
    EXPECT_STREQ(puzzle.failSoundPath, "/res/fail.mp3");
    EXPECT_EQ(puzzle.successSoundPath.get(), nullptr);

    const ActionProperties& colour = *actions[14];
    EXPECT_EQ(colour.backgroundColor, engine::Color4F(0, 1, 0, 1));
    EXPECT_EQ(colour.brushColor, engine::Color4F(0, 1, 0, 1));
    EXPECT_STREQ(colour.backgroundImage, "bg.png");
    EXPECT_STREQ(colour.brushImage, "bg.png");
    EXPECT_EQ(colour.anchor, engine::Point(0, 1));
}

TEST_F(BookParserTest, ZeroWidthKeepsTheDefaultDesignSize) {
    auto book = read("no_design_size.xml");
    EXPECT_EQ(book->resolutionWidth, 1024);
    EXPECT_EQ(book->resolutionHeight, 768);
    EXPECT_FLOAT_EQ(book->version, 1.0f);
    EXPECT_TRUE(designSizes.empty());
    EXPECT_EQ(book->pages.size(), 2u);
}

TEST_F(BookParserTest, BuildersByKind) {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    AttributeMap map;
    map.add("type", "circle");
    map.add("friction", "0.5");
    map.add("x", "3");
    map.add("y", "4.5");
    std::unique_ptr<LumekoObjectProperties> boundary(
        parser->objectPropertiesOfTypeWithAttributes(LumekoElementPhysicsWorldBoundary, &map, 0));
    auto* b = dynamic_cast<PhysicsWorldBoundaryProperties*>(boundary.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, LumekoPhysicsWorldBoundaryCircle);
    EXPECT_EQ(b->friction, 0.5f);

    std::unique_ptr<LumekoObjectProperties> vertex(
        parser->objectPropertiesOfTypeWithAttributes(LumekoElementPhysicsWorldBoundaryVertex, &map, 0));
    auto* v = dynamic_cast<PhysicsWorldBoundaryPointProperties*>(vertex.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->position, engine::Point(3, 4.5f));

    std::unique_ptr<LumekoObjectProperties> variable(
        parser->objectPropertiesOfTypeWithAttributes(LumekoElementVariable, nullptr, 0));
    EXPECT_NE(dynamic_cast<VariableProperties*>(variable.get()), nullptr);

    std::unique_ptr<LumekoObjectProperties> page(
        parser->objectPropertiesOfTypeWithAttributes(LumekoElementPage, nullptr, 4));
    EXPECT_EQ(static_cast<PageProperties*>(page.get())->layerCount, 4);

    host.clearCalls();
    EXPECT_EQ(parser->objectPropertiesOfTypeWithAttributes(static_cast<LumekoElementType>(4), &map, 0),
              nullptr);
    const RecordingHostBackend::Call* log = host.last("printDebugLog");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->args, (std::vector<std::string>{"BookParser", "Unsupported element in XML."}));
}

TEST(AttributeMapTest, FirstValueWinsAndLookupIsExact) {
    AttributeMap map;
    map.add("b", "1");
    map.add("a", "2");
    map.add("b", "3");
    map.addCopy(std::string("c"), std::string("4"));
    EXPECT_STREQ(valueForKey("b", &map), "1");
    EXPECT_STREQ(valueForKey("a", &map), "2");
    EXPECT_STREQ(valueForKey("c", &map), "4");
    EXPECT_STREQ(valueForKey("B", &map), "");
    EXPECT_STREQ(valueForKey("a", nullptr), "");
    EXPECT_EQ(map.size(), 3u);
    map.add("a", "late");
    EXPECT_STREQ(valueForKey("a", &map), "2");
    std::string names;
    map.forEach([&](const char* n, const char*) { names += n; });
    EXPECT_EQ(names, "abc");
}

// Names the builders read and names they do not are kept alike: the first value of each name
// wins, letter case counts, and clearing forgets both kinds.
TEST(AttributeMapTest, KnownAndOtherNamesTogether) {
    AttributeMap map;
    map.add("type", "move");
    map.add("Type", "jump");
    map.add("flavour", "vanilla");
    map.add("x", nullptr);
    map.add("type", "late");
    map.add("flavour", "late");
    map.add("", "nameless");
    map.add(nullptr, "ignored");
    EXPECT_STREQ(map.find(AttributeKey("type")), "move");
    EXPECT_STREQ(map.find("type"), "move");
    EXPECT_STREQ(map.find("Type"), "jump");
    EXPECT_STREQ(map.find("flavour"), "vanilla");
    EXPECT_STREQ(map.find(AttributeKey("x")), "");
    EXPECT_STREQ(map.find(""), "nameless");
    EXPECT_EQ(map.find(AttributeKey("y")), nullptr);
    EXPECT_EQ(map.find("typ"), nullptr);
    EXPECT_EQ(map.size(), 5u);
    std::string listed;
    map.forEach([&](const char* n, const char* v) { listed += std::string(n) + "=" + v + ";"; });
    EXPECT_EQ(listed, "=nameless;Type=jump;flavour=vanilla;type=move;x=;");

    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(AttributeKey("type")), nullptr);
    EXPECT_EQ(map.find("flavour"), nullptr);
    map.add("type", "again");
    EXPECT_STREQ(valueForKey(AttributeKey("type"), &map), "again");
    EXPECT_EQ(map.size(), 1u);
}

TEST(AttributeMapTest, AllocateCharIsNullForEmpty) {
    EXPECT_EQ(allocateChar("").get(), nullptr);
    EXPECT_STREQ(allocateChar("x"), "x");
}
