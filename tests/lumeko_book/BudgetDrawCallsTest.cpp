#include "tests/support/RuntimeTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureAtlas.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/BookStorage.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/BookParser.h"
#include "player/document/BookProperties.h"
#include "player/document/PageProperties.h"
#include "tools/lumeko-book/BookChecker.h"

#include <pugixml.hpp>

#include <map>

using namespace engine;

// The checker's estimate of a page's draw calls is what the renderer counts when the player draws
// the page's still frame, page by page through the sample book and the book of dead ends (where
// pictures of one texture next to each other in depth draw together, and a picture off the page is
// still drawn): with the page's small pictures in atlases, and with every picture a texture of its
// own (atlases off, as where textures must have power-of-two sides), both with the renderer's
// reordering of quads that do not overlap. The book is read from its first page forward, as the
// estimate takes it.
namespace {

struct CountedBook {
    const char* folder;
    bool clean;
    bool atlases;
};

void PrintTo(const CountedBook& book, std::ostream* out) {
    *out << book.folder << (book.atlases ? " with atlases" : " without atlases");
}

class BudgetDrawCalls : public RuntimeTest, public ::testing::WithParamInterface<CountedBook> {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        TextureAtlas::setEnabled(GetParam().atlases);
        storage = BookStorage::locate(std::string(LUMEKO_SOURCE_DIR) + "/" + GetParam().folder);
        ASSERT_TRUE(storage.isPlayable()) << storage.problem();
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(storage.readDocument(bytes));
        FileUtils::getInstance()->setResourceDirectory(storage.bookPath());
        Book::sharedBook()->setResourceType(0);
        RefPtr<BookParser> parser = makeRef<BookParser>();
        parser->setKeepsDocument(true);
        parser->parseXMLFileWithPropertiesData(bytes.data(), bytes.size());
        properties = parser->takeBookProperties();
        document = parser->takeDocument();
        ASSERT_NE(properties, nullptr);
        ASSERT_NE(document, nullptr);
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        Director::getInstance()->drawScene();
        TextureCache::getInstance()->removeAllTextures();
        TextureAtlas::setEnabled(true);
        properties.reset();
    }
    // Draws the current page's frame and answers the renderer's draw calls for it.
    static int drawCalls() {
        Director::getInstance()->drawScene();
        endFrame();
        return int(Director::getInstance()->getLastFrameDrawCalls());
    }
    void turnTo(int index) {
        ActionProperties* turn = action(ActionTypeChangePage, TriggerTap);
        turn->destPageNumber = index;
        turn->pageTransitionType = 0;
        turn->duration = 0;
        Book::sharedBook()->goToPage(turn);
    }

    BookStorage storage;
    std::unique_ptr<BookProperties> properties;
    std::unique_ptr<pugi::xml_document> document;
};

TEST_P(BudgetDrawCalls, TheEstimateOfEveryPageIsWhatTheRendererCounts) {
    BookChecker checker(*properties, *document, storage, CheckSettings());
    const std::vector<CheckFinding> findings = checker.check();
    if (GetParam().clean) {
        for (const CheckFinding& finding : findings)
            ADD_FAILURE() << "the book should check clean: " << finding.text();
    }
    std::map<int, int> estimated;
    for (const PageBudget::Figures& figures : checker.budgets())
        estimated[figures.page] = GetParam().atlases ? figures.drawCalls : figures.drawCallsWithoutAtlases;
    ASSERT_EQ(estimated.size(), properties->pages.size());

    Book* book = BookFactory::bookWithProperties(properties.get());
    ASSERT_NE(book->getCurrentPage(), nullptr);
    Director::getInstance()->replaceScene(book->getCurrentPage()->getScene());
    bool batched = false;
    for (int number = 0; number < int(properties->pages.size()); ++number) {
        if (number > 0) turnTo(number);
        // The first frame puts the new scene on stage; the second is the page as it stands.
        drawCalls();
        const int measured = drawCalls();
        EXPECT_EQ(estimated[number], measured) << "page " << number;
        const PageBudget::Figures& figures = checker.budgets()[size_t(number)];
        batched = batched || figures.sprites >= figures.drawCallsWithoutAtlases;
    }
    // The dead ends' first page has two buttons of one picture next to each other.
    if (!GetParam().clean) {
        EXPECT_TRUE(batched) << "no page whose pictures draw together";
    }
}

INSTANTIATE_TEST_SUITE_P(Books, BudgetDrawCalls,
                         ::testing::Values(CountedBook{"books/sample", true, true},
                                           CountedBook{"books/sample", true, false},
                                           CountedBook{"tests/lumeko_book/dead_ends_book", false, true},
                                           CountedBook{"tests/lumeko_book/dead_ends_book", false, false}),
                         [](const ::testing::TestParamInfo<CountedBook>& info) {
                             return std::string(info.param.clean ? "Sample" : "DeadEnds") +
                                    (info.param.atlases ? "WithAtlases" : "WithoutAtlases");
                         });

} // namespace
