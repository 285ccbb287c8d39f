#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "player/book/Book.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/BookParser.h"
#include "player/document/BookProperties.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Pictures of the bundled sample book, of the sizes a page really uses.
inline const char* const kSamplePictures[] = {"apple.png", "ball_red.png", "basket.png", "cloud.png",
                                              "frog.png",  "kite.png",     "ship.png",   "star.png",
                                              "sun.png",   "tree.png"};
constexpr int kSamplePictureCount = int(sizeof(kSamplePictures) / sizeof(kSamplePictures[0]));

inline std::string sampleBookFolder() {
    return std::string(LUMEKO_SOURCE_DIR) + "/books/sample/";
}

// A book of one page of `elements` image elements drawn in turn from the sample pictures, spread
// over the page and dealt round `layers` layers, each drawn at `scale`. `pageAttributes` are added
// to the page element and `actions` (action elements) to every image element.
inline std::string imagePageXml(int elements, int layers, const std::string& scale,
                                const std::string& pageAttributes = "", const std::string& actions = "") {
    std::string xml = "<book version=\"2.0\" width=\"1024\" height=\"768\" viewType=\"fit\" "
                      "orientation=\"landscape\"><pages><page pagenumber=\"0\" type=\"normal\" " +
                      pageAttributes + "><layers>";
    for (int layer = 0; layer < layers; ++layer) {
        xml += "<layer><objects>";
        for (int i = layer; i < elements; i += layers) {
            xml += "<object type=\"image\" id=\"" + std::to_string(i + 1) + "\" file=\"images/" +
                   kSamplePictures[i % kSamplePictureCount] + "\" x=\"" +
                   std::to_string(40 + (i * 37) % 940) + "\" y=\"" + std::to_string(40 + (i * 53) % 690) +
                   "\" z=\"" + std::to_string(i) + "\" scale=\"" + scale +
                   "\" opacity=\"1\" originWidth=\"200\" originHeight=\"200\">" +
                   (actions.empty() ? "" : "<actions>" + actions + "</actions>") + "</object>";
        }
        xml += "</objects></layer>";
    }
    return xml + "</layers></page></pages></book>";
}

// Pictures of the sample book for the pages of a book of several pages, no picture on two pages.
inline const char* const kPagePictureSets[4][9] = {
    {"apple.png", "ball_red.png", "basket.png", "cloud.png", "frog.png", "kite.png", "ship.png", "star.png",
     "sky.png"},
    {"sun.png", "tree.png", "ball_blue.png", "box.png", "butterfly.png", "card.png", "door.png", "drum.png",
     "meadow.png"},
    {"flag.png", "globe.png", "go_button.png", "heart.png", "home.png", "horn.png", "pinwheel.png",
     "plane.png", "road.png"},
    {"ball_green.png", "ball_orange.png", "ball_purple.png", "bird_sheet.png", "book_icon.png",
     "play_button.png", "tv.png", "grass.png", "arrow_back.png"},
};
constexpr int kPageCount = 4;

// A book of kPageCount pages, each of `elements` image elements drawn in turn from its own
// pictures (the last, a background, under all the others at full size), over two layers, and a
// next arrow that turns to the following page (the last to the first) with transition `kind`.
inline std::string pictureBookXml(int elements, int kind) {
    std::string xml = "<book version=\"2.0\" width=\"1024\" height=\"768\" viewType=\"fit\" "
                      "orientation=\"landscape\"><pages>";
    for (int page = 0; page < kPageCount; ++page) {
        const char* const* pictures = kPagePictureSets[page];
        xml += "<page pagenumber=\"" + std::to_string(page) + "\" type=\"normal\"><layers>";
        xml += "<layer><objects><object type=\"image\" id=\"1\" file=\"images/" + std::string(pictures[8]) +
               "\" x=\"512\" y=\"384\" z=\"0\" scale=\"1\" opacity=\"1\"/></objects></layer><layer><objects>";
        for (int i = 1; i < elements; ++i) {
            xml += "<object type=\"image\" id=\"" + std::to_string(i + 1) + "\" file=\"images/" +
                   pictures[i % 8] + "\" x=\"" + std::to_string(40 + (i * 37) % 940) + "\" y=\"" +
                   std::to_string(40 + (i * 53) % 690) + "\" z=\"" + std::to_string(i) +
                   "\" scale=\"0.5\" opacity=\"1\"/>";
        }
        xml +=
            "<object type=\"image\" id=\"999\" file=\"images/arrow_next.png\" x=\"944\" y=\"705\" "
            "z=\"999\" scale=\"1\" opacity=\"1\"><actions><action type=\"changepage\" trigger=\"30\" to=\"" +
            std::to_string((page + 1) % kPageCount) + "\" transitionType=\"" + std::to_string(kind) +
            "\" duration=\"1\"/></actions></object></objects></layer></layers></page>";
    }
    return xml + "</pages></book>";
}

// Reads `xml` as a book whose pictures are the sample book's (or those in `folder`); aborts when it
// is no book, since nothing could be measured.
inline std::unique_ptr<BookProperties> parseSampleXml(const std::string& xml,
                                                      const std::string& folder = sampleBookFolder()) {
    engine::FileUtils::getInstance()->setResourceDirectory(folder);
    Book::sharedBook()->setResourceType(0);
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    std::unique_ptr<BookProperties> properties = parser->takeBookProperties();
    if (!properties || properties->pages.empty()) std::abort();
    return properties;
}

// The same for a book of one page.
inline std::unique_ptr<BookProperties> parseSamplePage(const std::string& xml) {
    std::unique_ptr<BookProperties> properties = parseSampleXml(xml);
    if (properties->pages.size() != 1) std::abort();
    return properties;
}

// The sample book itself (books/sample/book.xml); aborts when it cannot be read.
inline std::unique_ptr<BookProperties> parseSampleBook() {
    std::vector<unsigned char> bytes;
    if (!engine::FileUtils::getInstance()->getFileData(sampleBookFolder() + "book.xml", bytes)) std::abort();
    return parseSampleXml(std::string(bytes.begin(), bytes.end()));
}

// Whether the book's current page is on screen on its own (no transition runs).
inline bool pageShown() {
    Book* book = Book::existingBook();
    LumekoPage* page = book ? book->getCurrentPage() : nullptr;
    return page && engine::Director::getInstance()->getRunningScene() == page->getScene();
}

// Every sprite under `node`, in drawing order of the tree (children after their parent).
inline void collectSprites(engine::Node* node, std::vector<engine::Sprite*>& out) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) out.push_back(sprite);
    for (const auto& child : node->getChildren())
        collectSprites(child.get(), out);
}
