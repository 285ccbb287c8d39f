// The pictures of a book's pages in the texture cache: which pictures and pages count, pictures of
// the pages ahead decoded while a page is shown, so that turning to them decodes nothing, and the
// textures of pages no longer kept let go; archive pictures read again from the archive instead of
// kept decoded.
#include "tests/support/RuntimeTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/BookStorage.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePictures.h"
#include "player/book/PageScene.h"
#include "player/document/BookParser.h"
#include "player/document/BookProperties.h"

#include <filesystem>

using namespace engine;

namespace {

// The file pointer is handed on as it is, null included, because one test needs an image that
// names no file. The actions are appended in the order given, and that order shows in the lists
// the tests expect.
std::unique_ptr<NodeProperties> element(int type, const char* file,
                                        std::vector<ActionProperties*> actions = {}) {
    auto e = std::make_unique<NodeProperties>();
    e->type = type;
    e->filePath = file;
    for (ActionProperties* a : actions)
        e->actions.push_back(a);
    return e;
}

// The destination matters only to page turns. It defaults to 0, which is also a real page number,
// so a turn has to name its page.
ActionProperties* newAction(int type, const char* file = nullptr, int destination = 0) {
    auto* a = new ActionProperties();
    a->type = type;
    a->locationPrefix = file;
    a->destPageNumber = destination;
    return a;
}

// A book of `pages` pages; page i shows pictures "i-a.png" .. "i-c.png", every page the shared
// "next.png" with a turn to the next page; the last page also turns to the first.
std::string bookXml(int pages) {
    std::string xml = "<book version=\"2.0\" width=\"1024\" height=\"768\" viewType=\"fit\" "
                      "orientation=\"landscape\"><pages>";
    for (int p = 0; p < pages; ++p) {
        // Page numbers start at 0 and match the position in the book, so "2-b.png" is the second
        // picture of the page at index 2.
        xml += "<page pagenumber=\"" + std::to_string(p) + "\" type=\"normal\"><layers><layer><objects>";
        // Ids run from ten times the page number plus 1, so "b" on page 2 gets 2 * 10 + 1 + 1 =
        // 22. That keeps them distinct between pages and clear of the 9 used for the shared
        // picture.
        for (const char* n : {"a", "b", "c"})
            xml += "<object type=\"image\" id=\"" + std::to_string(p * 10 + (n[0] - 'a') + 1) + "\" file=\"" +
                   std::to_string(p) + "-" + n +
                   ".png\" x=\"300\" y=\"300\" z=\"1\" scale=\"1\" opacity=\"1\"/>";
        // The remainder closes the ring: with 5 pages, page 4 turns to (4 + 1) % 5 = 0. This makes
        // page 0 one turn away from the last page as well.
        xml += "<object type=\"image\" id=\"9\" file=\"next.png\" x=\"900\" y=\"700\" z=\"2\" scale=\"1\" "
               "opacity=\"1\"><actions><action type=\"changepage\" trigger=\"30\" to=\"" +
               std::to_string((p + 1) % pages) +
               "\" transitionType=\"0\" duration=\"0\"/></actions></object>";
        xml += "</objects></layer></layers></page>";
    }
    return xml + "</pages></book>";
}

// Tests write the pictures first and then open the book, since the first page's pictures are
// decoded while that page is being built.
class PagePicturesTest : public RuntimeTest {
  protected:
    // One more frame is drawn after the base teardown and before the cache is emptied. The
    // properties go last because the book was built from a raw pointer to them.
    void TearDown() override {
        RuntimeTest::TearDown();
        Director::getInstance()->drawScene();
        TextureCache::getInstance()->removeAllTextures();
        properties.reset();
    }

    // Writes the pictures of bookXml(pages) into `folder` (each of its own size) and opens the book.
    Book* openBook(const std::string& folder, int pages, int kind = ResourceTypeFolder) {
        // Folder and resource type have to be set before the book is built: the XML gives bare
        // file names, and building the first page already looks for them.
        FileUtils::getInstance()->setResourceDirectory(folder);
        Book::sharedBook()->setResourceType(kind);
        const std::string xml = bookXml(pages);
        auto parser = makeRef<BookParser>();
        parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(xml.data()),
                                               xml.size());
        // Ownership moves from the parser, which ends with this call, to the fixture, so that the
        // properties outlast the book that points at them.
        properties = parser->takeBookProperties();
        Book* book = BookFactory::bookWithProperties(properties.get());
        // Without this the director would have no page to draw. A book without a current page is
        // still returned, so the tests assert the page themselves.
        if (book->getCurrentPage()) Director::getInstance()->replaceScene(book->getCurrentPage()->getScene());
        return book;
    }
    // Sizes and colours come from the indexes: picture "c" of page 2 is 30 + 20 + 2 = 52 wide and
    // 20 + 10 = 30 high. The green value 40 * p fits in a byte up to page 6. A failed assertion
    // leaves only this helper and the calling test runs on.
    static void writePictures(const std::string& folder, int pages) {
        for (int p = 0; p < pages; ++p)
            for (int n = 0; n < 3; ++n)
                ASSERT_TRUE(writePng(folder + std::to_string(p) + "-" + char('a' + n) + ".png",
                                     30 + 10 * n + p, 20 + 5 * p, uint8_t(60 * n), uint8_t(40 * p), 200));
        ASSERT_TRUE(writePng(folder + "next.png", 40, 30, 0, 200, 0));
    }
    // Frames until the pictures ahead are all in (a few seconds at most).
    static void showUntilReady(Book* book) {
        // The loader is first asked after the fourth frame, because before anything has been
        // requested it could be idle simply for lack of work. Running out of frames is not
        // reported here; it shows in the expectations that follow.
        for (int i = 0; i < 600; ++i) {
            Director::getInstance()->drawScene();
            endFrame();
            if (i > 2 && book->getPictures().loader().isIdle()) return;
        }
    }
    // Goes through the same change-page action a tap would carry, with no transition and exactly
    // one frame drawn afterwards. That single frame matters to the test that turns twice in a row.
    void turnTo(Book* book, int page) {
        ActionProperties* turn = action(ActionTypeChangePage, TriggerTap);
        turn->destPageNumber = page;
        turn->pageTransitionType = 0;
        book->goToPage(turn);
        Director::getInstance()->drawScene();
        endFrame();
    }
    // Folder and name are joined without a separator, so the folder must end in a slash. This
    // suits pictures in a plain folder; those from an archive are cached under another key.
    static bool cached(const std::string& folder, const std::string& name) {
        return TextureCache::getInstance()->textureForKey(folder + name) != nullptr;
    }

    // Held for the whole test, as the book keeps working from these properties while pages are
    // turned.
    std::unique_ptr<BookProperties> properties;
};

} // namespace

// The expected list is in order of first appearance, with the repeated "a.png" given once. The
// elements after it cover, one by one, what adds a name and what does not.
TEST_F(PagePicturesTest, APageNamesThePicturesItsElementsShowEachOnce) {
    PageProperties page;
    page.objects.push_back(element(NodeTypeImage, "a.png"));
    page.objects.push_back(element(NodeTypeImage, "a.png"));
    // An animated sprite adds two names: its own file first, then the file of its animation
    // action.
    page.objects.push_back(
        element(NodeTypeAnimatedSprite, "sheet.png", {newAction(ActionTypeAnimation, "bird.png")}));
    // A text element also fills the file field, here with "Sans", but that is not a picture and
    // must not be listed.
    page.objects.push_back(element(NodeTypeText, "Sans"));
    page.objects.push_back(element(NodeTypeImage, nullptr));
    // An image with a canvas subtype is left out even though its type and file look like those of
    // an ordinary picture.
    auto canvas = element(NodeTypeImage, "paper.png");
    canvas->canvasSubtype = 1;
    page.objects.push_back(std::move(canvas));
    // A puzzle action takes the element's own picture out of the list.
    page.objects.push_back(element(NodeTypeImage, "puzzle.png", {newAction(ActionTypePuzzle)}));
    // The element's picture counts, but the file on a move action does not: only some action types
    // name a picture.
    page.objects.push_back(element(NodeTypeImage, "b.png", {newAction(ActionTypeMove, "not-a-picture.png")}));
    EXPECT_EQ(PagePictures::namesOf(&page),
              (std::vector<std::string>{"a.png", "sheet.png", "bird.png", "b.png"}));
}

TEST_F(PagePicturesTest, ATurnReachesTheNextPageItsActionsPagesAndThePreviousPage) {
    std::vector<std::unique_ptr<PageProperties>> owned;
    std::vector<PageProperties*> pages;
    for (int i = 0; i < 6; ++i) {
        owned.push_back(std::make_unique<PageProperties>());
        pages.push_back(owned.back().get());
    }
    // From page 2 the following page 3 comes first. Of the actions, 5 is added, 3 is already
    // there, 2 is the page itself, 99 is past the end and 0 is added. The previous page 1 closes
    // the list, giving 3, 5, 0, 1.
    pages[2]->objects.push_back(
        element(NodeTypeImage, "x.png",
                {newAction(ActionTypeChangePage, nullptr, 5), newAction(ActionTypeChangePage, nullptr, 3),
                 newAction(ActionTypeChangePage, nullptr, 2), newAction(ActionTypeChangePage, nullptr, 99),
                 newAction(ActionTypeChangePage, nullptr, 0)}));
    struct Case {
        int page;
        std::vector<int> reachable;
    };
    // Page 0 has no page before it and page 5 none after it, so each reaches one neighbour.
    // Indexes 6 and -1 lie outside the six pages and must give an empty list, not a read past the
    // ends.
    const Case cases[] = {{0, {1}}, {2, {3, 5, 0, 1}}, {5, {4}}, {6, {}}, {-1, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(PagePictures::reachableFrom(pages, c.page), c.reachable) << "page " << c.page;
}

TEST_F(PagePicturesTest, PicturesOfThePagesAheadAreReadyBeforeTheTurnAndOldOnesGo) {
    const std::string folder = scratchFolder("page-pictures");
    writePictures(folder, 5);
    Book* book = openBook(folder, 5);
    ASSERT_TRUE(book->getCurrentPage());
    PictureLoader& loader = book->getPictures().loader();
    // The first page has nothing decoded ahead: it was decoded when it was built, by the workers
    // and this thread together (how many here depends on who came first).
    const size_t decodedForThePage = loader.decodedHere();
    EXPECT_TRUE(cached(folder, "0-a.png"));
    // Looked up again by key, not held from before, and checked for null because the next lines
    // use it.
    Texture2D* picture = TextureCache::getInstance()->textureForKey(folder + "0-b.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isRegion()) << "a page's pictures share an atlas";
    EXPECT_EQ(picture->getAtlas(),
              TextureCache::getInstance()->textureForKey(folder + "0-a.png")->getAtlas());

    // Every turn is measured against the one count taken after opening, so a picture decoded on
    // this thread during an earlier turn cannot slip by unnoticed.
    for (int page = 1; page < 5; ++page) {
        SCOPED_TRACE("turn to page " + std::to_string(page));
        showUntilReady(book);
        EXPECT_TRUE(cached(folder, std::to_string(page) + "-c.png")) << "decoded ahead";
        turnTo(book, page);
        EXPECT_EQ(book->currentPageNumber(), page);
        EXPECT_EQ(loader.decodedHere(), decodedForThePage) << "nothing decoded on the GL thread";
    }
    showUntilReady(book);
    // On page 4: kept are 4, the previous page 3 and the pages ahead, 0 (its action) and 3.
    for (const char* gone : {"1-a.png", "2-a.png", "2-c.png"})
        EXPECT_FALSE(cached(folder, gone)) << gone;
    // "next.png" stays although pages 1 and 2 also showed it, because the pages still kept show it
    // too.
    for (const char* kept : {"4-a.png", "3-b.png", "0-c.png", "next.png"})
        EXPECT_TRUE(cached(folder, kept)) << kept;
    for (const char* name : {"4-a.png", "next.png"})
        EXPECT_FALSE(TextureReloadRegistry::getInstance()->keepsPixels(
            TextureCache::getInstance()->textureForKey(folder + name)))
            << "read again from its file, not kept decoded";
}

TEST_F(PagePicturesTest, ATurnMadeAtOnceFindsThePicturesDecodedTwoTurnsAheadNotYetTextures) {
    const std::string folder = scratchFolder("page-pictures-at-once");
    writePictures(folder, 5);
    Book* book = openBook(folder, 5);
    ASSERT_TRUE(book->getCurrentPage());
    PictureLoader& loader = book->getPictures().loader();
    showUntilReady(book);
    // Taken after the waiting frames, unlike in the test before, so that only the two quick turns
    // are measured.
    const size_t decodedForThePage = loader.decodedHere();
    // On page 0: page 1 is one turn away, page 2 two turns, page 3 three.
    EXPECT_TRUE(cached(folder, "1-a.png"));
    // A picture that is decoded but not yet a texture still counts as pending, which is how the
    // test tells this state from a picture nobody asked for.
    for (const char* name : {"2-a.png", "2-b.png", "2-c.png"}) {
        EXPECT_FALSE(cached(folder, name)) << name << ": decoded, not a texture yet";
        EXPECT_TRUE(loader.isPending(folder + name)) << name;
    }
    // Three turns away is beyond the reach: the picture is neither waiting in the loader nor in
    // the cache.
    EXPECT_FALSE(loader.isPending(folder + "3-a.png"));
    EXPECT_FALSE(cached(folder, "3-a.png"));

    // Page 1 is turned on from the one frame that showed it.
    turnTo(book, 1);
    // Only one frame has passed since page 1 appeared, so page 2 has to be finished from the
    // pictures already decoded.
    turnTo(book, 2);
    ASSERT_EQ(book->currentPageNumber(), 2);
    for (const char* name : {"2-a.png", "2-b.png", "2-c.png"})
        EXPECT_TRUE(cached(folder, name)) << name;
    EXPECT_EQ(loader.decodedHere(), decodedForThePage) << "nothing decoded on the GL thread";
    // Checking the first and the last of the page's pictures shows that finishing them at the turn
    // did not split them over separate atlases.
    EXPECT_EQ(TextureCache::getInstance()->textureForKey(folder + "2-a.png")->getAtlas(),
              TextureCache::getInstance()->textureForKey(folder + "2-c.png")->getAtlas())
        << "the page's pictures still share an atlas";
}

TEST_F(PagePicturesTest, ArchivePicturesAreReadAgainFromTheArchiveNotKeptDecoded) {
    const std::string folder = scratchFolder("page-pictures-zip");
    // The pictures go into a subfolder so that listing it finds nothing but them; the archive is
    // written next to it.
    std::filesystem::create_directories(folder + "src/");
    writePictures(folder + "src/", 2);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& file : std::filesystem::directory_iterator(folder + "src/")) {
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(FileUtils::getInstance()->getFileData(file.path().string(), bytes));
        // Entries get the prefix "book/", matching the folder inside the archive that the book is
        // opened from. The listing has no fixed order, and nothing here depends on one.
        entries.push_back(
            {"book/" + file.path().filename().string(), std::string(bytes.begin(), bytes.end())});
    }
    entries.push_back({"book/book.xml", bookXml(2)});
    ASSERT_TRUE(writeZip(folder + "b.zip", entries));
    // The path runs through the archive file into the folder inside it, and the resource type
    // tells the book to read it that way.
    Book* book = openBook(folder + "b.zip/book/", 2, ResourceTypeZipFile);
    ASSERT_TRUE(book->getCurrentPage());
    showUntilReady(book);
    for (const char* name : {"book/0-a.png", "book/1-b.png", "book/next.png"}) {
        // For an archive the cache key is the entry's name inside it, such as "book/0-a.png",
        // without the path on disk.
        Texture2D* texture = TextureCache::getInstance()->textureForKey(name);
        ASSERT_TRUE(texture) << name;
        EXPECT_FALSE(TextureReloadRegistry::getInstance()->keepsPixels(texture)) << name;
    }
    // A picture the page loads on its own later (here by name) is read from the archive again too.
    Texture2D* late = BookStorage::current().textureForPath("1-c.png");
    ASSERT_TRUE(late);
    EXPECT_FALSE(TextureReloadRegistry::getInstance()->keepsPixels(late));
}
