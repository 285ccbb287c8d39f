#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "player/book/Book.h"
#include "player/document/BookParser.h"
#include "player/document/BookProperties.h"

#include <cstdlib>
#include <memory>
#include <string>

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

// Reads `xml` as a book whose pictures are the sample book's; aborts when it is no book, since
// nothing could be measured.
inline std::unique_ptr<BookProperties> parseSampleXml(const std::string& xml) {
    engine::FileUtils::getInstance()->setResourceDirectory(sampleBookFolder());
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
