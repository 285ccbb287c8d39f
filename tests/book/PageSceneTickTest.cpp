/*
 * Runs a book whose first page turns twice within one frame step, and checks that the page being
 * left survives until that step is over. The fixture writes the picture, points the book at its
 * folder and collects the traced page events as "number.phase" strings. The test parses the XML,
 * builds the book, runs the first page's scene and reads the outcome from the current page number
 * and those strings. The folder must be set and the trace sink installed before the book is built,
 * and the sink is removed again before teardown.
 */
#include "tests/support/RuntimeTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/book/TraceHook.h"
#include "player/document/BookParser.h"
#include "player/document/BookProperties.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// On page 0 a sensor covers the screen and two pictures rest inside it; entering the sensor turns
// one to page 1 and the other to page 2, both in the same frame step. The second turn deletes the
// page that is still running its frame step.
const char* const kTwoTurnsInOneStep = R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="1" width="1024" height="768" orientation="landscape">
  <pages>
    <page pagenumber="0"><layers><layer><objects>
      <object type="sensor" id="2" x="0" y="0" z="0" scale="1" opacity="1" originWidth="1024" originHeight="768"/>
      <object type="image" id="3" file="dot.png" x="300" y="300" z="1" scale="1" opacity="1" originWidth="20" originHeight="20">
        <actions><action type="changepage" trigger="51" sensorid="2" to="1" transitionType="0" duration="0"/></actions>
      </object>
      <object type="image" id="4" file="dot.png" x="600" y="300" z="1" scale="1" opacity="1" originWidth="20" originHeight="20">
        <actions><action type="changepage" trigger="51" sensorid="2" to="2" transitionType="0" duration="0"/></actions>
      </object>
    </objects></layer></layers></page>
    <page pagenumber="1"><layers><layer><objects/></layer></layers></page>
    <page pagenumber="2"><layers><layer><objects/></layer></layers></page>
  </pages>
</book>)";

class PageSceneTickTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The sink captures the fixture, so it must not outlive it; TearDown replaces it with an
        // empty one.
        TraceHook::setSink([this](const std::string& event, const std::vector<TraceHook::Field>& fields) {
            if (event != "page") return;
            std::string number, phase;
            for (const auto& f : fields) {
                // std::get throws if the field holds another type, so a change in how the page
                // number is traced fails here instead of going unseen.
                if (f.key == "number") number = std::to_string(std::get<long long>(f.value));
                if (f.key == "phase") phase = std::get<std::string>(f.value);
            }
            // Number 0 with phase "deleted" is stored as "0.deleted". A field that is not there
            // leaves its half empty.
            pageEvents.push_back(number + "." + phase);
        });
        const std::string folder = scratchFolder("page-scene-tick");
        ASSERT_TRUE(writePng(folder + "dot.png", 20, 20, 0, 200, 0));
        FileUtils::getInstance()->setResourceDirectory(folder);
        Book::sharedBook()->setResourceType(0);
    }
    void TearDown() override {
        // Comes first so that pages going away during teardown no longer reach the fixture's list.
        TraceHook::setSink({});
        RuntimeTest::TearDown();
        Director::getInstance()->drawScene();
        TextureCache::getInstance()->removeAllTextures();
        properties.reset();
    }

    std::unique_ptr<BookProperties> properties;
    std::vector<std::string> pageEvents;
};

bool contains(const std::vector<std::string>& list, const std::string& item) {
    for (const auto& s : list)
        if (s == item) return true;
    return false;
}

} // namespace

TEST_F(PageSceneTickTest, APageDeletedByTurnsFromItsOwnFrameStepLivesToTheEndOfTheStep) {
    RefPtr<BookParser> parser = RefPtr<BookParser>::adopt(new BookParser());
    const std::string text = kTwoTurnsInOneStep;
    ASSERT_TRUE(parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(text.data()),
                                                       static_cast<unsigned long>(text.size())));
    properties = parser->takeBookProperties();
    Book* book = BookFactory::bookWithProperties(properties.get());
    ASSERT_NE(book->getCurrentPage(), nullptr);
    // Without the sensor neither picture would ever turn the page, so its absence is reported here
    // and not as a wrong page number later.
    ASSERT_EQ(book->getCurrentPage()->getSensors().size(), 1u);
    Director::getInstance()->replaceScene(book->getCurrentPage()->getScene());

    // The scene starts, then its frame step finds both pictures inside the sensor.
    for (int i = 0; i < 4 && book->currentPageNumber() == 0; ++i) {
        Director::getInstance()->drawScene();
        endFrame();
    }
    EXPECT_EQ(book->currentPageNumber(), 2);
    // Page 0 went during the step that turned twice; it was deleted once, after the step.
    EXPECT_TRUE(contains(pageEvents, "0.deleted"));
    // Further frames show that drawing goes on after the deletion, and that the scene left running
    // is that of page 2.
    for (int i = 0; i < 3; ++i) {
        Director::getInstance()->drawScene();
        endFrame();
    }
    EXPECT_EQ(Director::getInstance()->getRunningScene(), book->getCurrentPage()->getScene());
}
