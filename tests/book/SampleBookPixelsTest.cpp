#include "tests/support/RuntimeTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureAtlas.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePictures.h"
#include "player/book/PageScene.h"
#include "player/document/BookParser.h"
#include "player/document/BookProperties.h"
#include "player/objects/LumekoSensor.h"

#include <algorithm>
#include <cstdlib>

using namespace engine;

// Plays the bundled sample book headless and checks on screenshots that every picture whose
// centre nothing else covers shows its own centre pixel at its authored place.
namespace {
struct Box {
    float left, top, right, bottom; // screen points, y down
    bool contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

class SampleBookPixelsTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        folder = std::string(LUMEKO_SOURCE_DIR) + "/books/sample/";
        FileUtils::getInstance()->setResourceDirectory(folder);
        Book::sharedBook()->setResourceType(0);
        RefPtr<BookParser> parser = RefPtr<BookParser>::adopt(new BookParser());
        parser->parseXMLFileWithProperties((folder + "book.xml").c_str());
        properties = parser->takeBookProperties();
        ASSERT_NE(properties, nullptr);
        ASSERT_GE(properties->pages.size(), 2u);
        Book* book = BookFactory::bookWithProperties(properties.get());
        ASSERT_NE(book->getCurrentPage(), nullptr);
        Director::getInstance()->replaceScene(book->getCurrentPage()->getScene());
    }
    void TearDown() override {
        TextureAtlas::setEnabled(true);
        Director::getInstance()->getRenderer()->setReorderWindow(Renderer::kDefaultReorderWindow);
        LumekoSensor::setZonesShown(false);
        Director::getInstance()->setAfterDrawCallback({});
        RuntimeTest::TearDown();
        Director::getInstance()->drawScene();
        TextureCache::getInstance()->removeAllTextures();
        properties.reset();
    }
    // Draws one frame and reads it back before it is presented.
    RefPtr<Image> frame() {
        RefPtr<Image> shot;
        Director::getInstance()->setAfterDrawCallback([&shot] { shot = ScreenCapture::captureFrame(); });
        Director::getInstance()->drawScene();
        Director::getInstance()->setAfterDrawCallback({});
        endFrame();
        return shot;
    }
    void turnTo(int index, int transition, float duration) {
        ActionProperties* turn = action(ActionTypeChangePage, TriggerTap);
        turn->destPageNumber = index;
        turn->pageTransitionType = transition;
        turn->duration = duration;
        Book::sharedBook()->goToPage(turn);
    }
    // The element's picture as drawn: the whole file, or a sprite sheet's first frame.
    RefPtr<Image> picture(const NodeProperties& element, int& width, int& height) {
        RefPtr<Image> image = makeRef<Image>();
        if (!element.filePath.get() || !image->initWithImageFile(folder + element.filePath.get()))
            return nullptr;
        width = image->getWidth();
        height = image->getHeight();
        if (element.type == NodeTypeAnimatedSprite && element.columns > 0 && element.rows > 0) {
            width /= element.columns;
            height /= element.rows;
        }
        return image;
    }
    Box boxOf(const NodeProperties& element) {
        int w = 0, h = 0;
        if ((element.type == NodeTypeImage || element.type == NodeTypeAnimatedSprite) &&
            picture(element, w, h)) {
            float sw = w * element.scaleX, sh = h * element.scaleY;
            return {element.location.x - sw / 2, element.location.y - sh / 2, element.location.x + sw / 2,
                    element.location.y + sh / 2};
        }
        if (element.type == NodeTypeSensor || element.type == NodeTypeCanvas) {
            // Placed in engine coordinates, as written.
            float top = kWindowHeight - element.location.y - element.originSize.height;
            return {element.location.x, top, element.location.x + element.originSize.width,
                    top + element.originSize.height};
        }
        float w2 = element.originSize.width / 2, h2 = element.originSize.height / 2;
        return {element.location.x - w2, element.location.y - h2, element.location.x + w2,
                element.location.y + h2};
    }
    // Whether an element drawn later than `index` (a higher layer or depth, a child, or a text or
    // sensor) may cover the point.
    bool covered(const PageProperties& page, size_t index, float x, float y) {
        const NodeProperties& e = *page.objects[index];
        for (size_t j = 0; j < page.objects.size(); ++j) {
            if (j == index) continue;
            const NodeProperties& o = *page.objects[j];
            if (o.type == NodeTypeVideo) continue;
            bool child = o.parentTag == e.tag;
            bool above =
                o.layer > e.layer || (o.layer == e.layer && (o.z > e.z || (o.z == e.z && j > index)));
            if (child || (above && o.parentTag == -1 && boxOf(o).contains(x, y))) return true;
            if (above && o.parentTag != -1) return true; // a child elsewhere: placed relative to its parent
        }
        return false;
    }
    // Checks the page's uncovered picture centres; answers how many were checked.
    int checkPage(int number, Image& shot) {
        const PageProperties& page = *properties->pages[number];
        int checked = 0;
        for (size_t i = 0; i < page.objects.size(); ++i) {
            const NodeProperties& e = *page.objects[i];
            if (e.type != NodeTypeImage && e.type != NodeTypeAnimatedSprite) continue;
            if (e.parentTag != -1 || e.rotation != 0 || e.flipX || e.flipY || e.opacity < 1) continue;
            int w = 0, h = 0;
            RefPtr<Image> image = picture(e, w, h);
            if (!image) continue;
            Color4B want = image->getPixel(w / 2, h / 2);
            if (want.a < 250) continue;
            float x = e.location.x, y = e.location.y;
            if (covered(page, i, x, y)) continue;
            Color4B got = shot.getPixel(int(x), int(y));
            EXPECT_NEAR(got.r, want.r, 12) << "page " << number << " element " << e.tag;
            EXPECT_NEAR(got.g, want.g, 12) << "page " << number << " element " << e.tag;
            EXPECT_NEAR(got.b, want.b, 12) << "page " << number << " element " << e.tag;
            ++checked;
        }
        return checked;
    }

    // Checks every text's ink: black, inside its box, placed by its alignment. Answers how many
    // texts were checked.
    int checkTexts(int number, const Image& shot) {
        const PageProperties& page = *properties->pages[number];
        int checked = 0;
        for (const auto& e : page.objects) {
            if (e->type != NodeTypeText || e->parentTag != -1 || e->rotation != 0) continue;
            const Box box = boxOf(*e);
            const Ink ink = inkIn(shot, box);
            SCOPED_TRACE("page " + std::to_string(number) + " text " + std::to_string(e->tag));
            EXPECT_GT(ink.points, 20) << "no text drawn in its box";
            if (ink.points <= 20) continue;
            const float slack = 12;
            if (e->textAlignment == 0) {
                EXPECT_NEAR(ink.first, box.left, slack) << "left-aligned text starts at the left edge";
            } else if (e->textAlignment == 2) {
                EXPECT_NEAR(ink.last, box.right, slack) << "right-aligned text ends at the right edge";
            } else {
                EXPECT_NEAR((ink.first + ink.last) / 2.0f, (box.left + box.right) / 2, slack) << "centred";
            }
            // Top-aligned: the first line starts near the top of the box.
            EXPECT_LT(ink.top, box.top + e->fontSize) << "the first line is at the top";
            ++checked;
        }
        return checked;
    }
    // Checks that sensors are invisible zones in play and, when zones are shown, opaque blue
    // rectangles: points just inside each corner, where nothing drawn later covers them. Answers
    // how many points were checked.
    int checkSensors(int number, const Image& shot, bool shown) {
        const PageProperties& page = *properties->pages[number];
        int checked = 0;
        for (size_t i = 0; i < page.objects.size(); ++i) {
            const NodeProperties& e = *page.objects[i];
            if (e.type != NodeTypeSensor || e.parentTag != -1) continue;
            const Box b = boxOf(e);
            const float inset = 4;
            for (const Point& p :
                 {Point(b.left + inset, b.top + inset), Point(b.right - inset, b.top + inset),
                  Point(b.left + inset, b.bottom - inset), Point(b.right - inset, b.bottom - inset)}) {
                if (covered(page, i, p.x, p.y)) continue;
                const Color4B got = shot.getPixel(int(p.x), int(p.y));
                EXPECT_EQ(got.r <= 12 && got.g <= 12 && got.b >= 243, shown)
                    << "page " << number << " sensor " << e.tag << " at " << p.x << "," << p.y << ": "
                    << int(got.r) << "," << int(got.g) << "," << int(got.b);
                ++checked;
            }
            // And it ends at its edges: just outside, the page shows through.
            const Color4B outside = shot.getPixel(int(b.right + inset), int(b.top + inset));
            EXPECT_FALSE(outside.r <= 12 && outside.g <= 12 && outside.b >= 243)
                << "page " << number << " sensor " << e.tag << " is wider than its record";
        }
        return checked;
    }

    // Where text-black pixels lie in a box: first and last column, top row, and how many.
    struct Ink {
        int first = -1, last = -1, top = -1, points = 0;
    };
    static Ink inkIn(const Image& shot, const Box& box) {
        Ink ink;
        for (int y = std::max(0, int(box.top)); y <= int(box.bottom) && y < shot.getHeight(); ++y)
            for (int x = std::max(0, int(box.left)); x <= int(box.right) && x < shot.getWidth(); ++x) {
                const Color4B p = shot.getPixel(x, y);
                if (std::max({p.r, p.g, p.b}) > 50) continue;
                if (ink.points++ == 0) ink.first = ink.last = x, ink.top = y;
                ink.first = std::min(ink.first, x);
                ink.last = std::max(ink.last, x);
            }
        return ink;
    }

    std::string folder;
    std::string out;
    std::unique_ptr<BookProperties> properties;
};

int differingPixels(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2) {
            Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
        }
    return n;
}
} // namespace

TEST_F(SampleBookPixelsTest, EveryPageShowsItsPicturesAtTheirAuthoredPlaces) {
    out = scratchFolder("sample-book-pages");
    int texts = 0, sensorPoints = 0;
    std::vector<int> pagesWithSensors;
    frame();
    for (int number = 0; number < int(properties->pages.size()); ++number) {
        if (number > 0) turnTo(number, 0, 0);
        frame();
        RefPtr<Image> shot = frame();
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->getWidth(), int(kWindowWidth));
        shot->saveToFile(out + "page-" + std::to_string(number) + ".png", true);
        EXPECT_GE(checkPage(number, *shot), 1) << "page " << number << " has no picture to check";
        texts += checkTexts(number, *shot);
        const int points = checkSensors(number, *shot, false);
        if (points > 0) pagesWithSensors.push_back(number);
        sensorPoints += points;
    }
    // The sample book has texts on most pages and one sensor, partly under its basket.
    EXPECT_GE(texts, 5);
    EXPECT_GE(sensorPoints, 2);
    // Shown for an author, the same zones are painted where they lie.
    LumekoSensor::setZonesShown(true);
    int shownPoints = 0;
    for (int number : pagesWithSensors) {
        turnTo(number, 0, 0);
        frame();
        RefPtr<Image> shot = frame();
        ASSERT_NE(shot, nullptr);
        shownPoints += checkSensors(number, *shot, true);
    }
    EXPECT_EQ(shownPoints, sensorPoints);
}

// Atlases change where a picture's pixels lie and reordering the order of quads that do not
// touch, never what is drawn: every page, shown the same number of frames after the same turns,
// gives the same screenshot with and without atlases, and without atlases with and without
// reordering (where most pictures have a texture of their own and reordering has the most to do).
TEST_F(SampleBookPixelsTest, EveryPageDrawsTheSameWithAndWithoutAtlasesAndReordering) {
    const int pages = int(properties->pages.size());
    // Page 0 is left first, so that every page of every round is built by the same turn.
    auto shootEveryPage = [&] {
        turnTo(pages - 1, 0, 0);
        frame();
        std::vector<RefPtr<Image>> shots;
        for (int number = 0; number < pages; ++number) {
            turnTo(number, 0, 0);
            frame();
            shots.push_back(frame());
        }
        return shots;
    };
    auto expectSame = [&](const std::vector<RefPtr<Image>>& left, const std::vector<RefPtr<Image>>& right) {
        for (int number = 0; number < pages; ++number) {
            SCOPED_TRACE("page " + std::to_string(number));
            ASSERT_TRUE(left[size_t(number)] && right[size_t(number)]);
            const Image &a = *left[size_t(number)], &b = *right[size_t(number)];
            int largest = 0;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x) {
                    const Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
                    largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g),
                                        std::abs(p.b - q.b), std::abs(p.a - q.a)});
                }
            EXPECT_EQ(largest, 0);
        }
    };
    const std::vector<RefPtr<Image>> withAtlases = shootEveryPage();
    // The last page's pictures (still cached) did share atlases.
    int regions = 0;
    for (const auto& element : properties->pages[size_t(pages - 1)]->objects)
        if (Texture2D* t = element->filePath.get()
                               ? TextureCache::getInstance()->textureForKey(folder + element->filePath.get())
                               : nullptr)
            regions += t->isRegion() ? 1 : 0;
    EXPECT_GT(regions, 1);
    Book::sharedBook()->getPictures().loader().cancel();
    TextureAtlas::setEnabled(false);
    TextureCache::getInstance()->removeAllTextures();
    const std::vector<RefPtr<Image>> withoutAtlases = shootEveryPage();
    expectSame(withAtlases, withoutAtlases);
    Director::getInstance()->getRenderer()->setReorderWindow(0);
    const std::vector<RefPtr<Image>> inOrder = shootEveryPage();
    expectSame(withoutAtlases, inOrder);
}

TEST_F(SampleBookPixelsTest, HalfwayThroughAPageCurlBothPagesAndTheCurlShow) {
    out = scratchFolder("sample-book-curl");
    frame();
    RefPtr<Image> before = frame();
    turnTo(1, 23, 1.0f);
    RefPtr<Image> middle;
    for (int i = 0; i < 30; ++i)
        middle = frame();
    for (int i = 0; i < 60; ++i)
        frame();
    RefPtr<Image> after = frame();
    ASSERT_TRUE(before && middle && after);
    middle->saveToFile(out + "page-curl-middle.png", true);
    const int samples = (before->getWidth() / 2) * (before->getHeight() / 2);
    // Mid-curl the screen is neither page: a real share of it differs from each.
    EXPECT_GT(differingPixels(*middle, *before), samples / 10);
    EXPECT_GT(differingPixels(*middle, *after), samples / 10);
    EXPECT_GT(differingPixels(*before, *after), samples / 10);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), Book::sharedBook()->getCurrentPage()->getScene());
}
