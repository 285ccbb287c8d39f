// The bundled sample book is the first book a new reader plays; these checks catch the authoring
// slips that the player forgives silently (a missing file, a target tag that names nothing, a touch
// action on an element that never receives touches, an element left invisible by a missing
// attribute) and would leave a page quietly broken.
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "player/document/ActionProperties.h"
#include "player/document/BookParser.h"
#include "player/document/BookProperties.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

const std::string kBookDir = std::string(LUMEKO_SOURCE_DIR) + "/books/sample/";

class SampleBook : public testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceDirectory(kBookDir);
        auto parser = engine::RefPtr<BookParser>::adopt(new BookParser());
        parser->parseXMLFileWithProperties("book.xml");
        book = parser->takeBookProperties();
        ASSERT_TRUE(book);
    }

    // Resource paths arrive with the resource directory in front; element files as written.
    static std::string onDisk(const char* path) {
        std::string p(path);
        return engine::FileUtils::isAbsolutePath(p) ? p : kBookDir + p;
    }

    std::unique_ptr<BookProperties> book;
};

TEST_F(SampleBook, FitsTheDefaultScreenOneToOne) {
    EXPECT_EQ(book->resolutionWidth, 1024);
    EXPECT_EQ(book->resolutionHeight, 768);
    EXPECT_EQ(book->orientation, PageOrientationLandscape);
    EXPECT_EQ(book->viewType, ViewTypeFit);
    // Sprite-sheet animations need format 2.0 or later.
    EXPECT_GE(book->version, 2.0f);
    ASSERT_EQ(book->pages.size(), 11u);
    for (size_t i = 0; i < book->pages.size(); ++i) {
        EXPECT_EQ(book->pages[i]->pageNumber, int(i)) << "pages are numbered by their index";
        EXPECT_EQ(book->pages[i]->type, PageTypeNormal);
    }
}

TEST_F(SampleBook, EveryFileItNamesExists) {
    for (const auto& page : book->pages) {
        if (page->backgroundMusicPath) {
            EXPECT_TRUE(std::filesystem::exists(onDisk(page->backgroundMusicPath)))
                << page->backgroundMusicPath.get();
        }
        for (const auto& node : page->objects) {
            if (node->filePath) {
                EXPECT_TRUE(std::filesystem::exists(onDisk(node->filePath)))
                    << "element " << node->tag << ": " << node->filePath.get();
            }
            for (const auto& action : node->actions) {
                if (action->type == ActionTypeSound) {
                    EXPECT_TRUE(action->soundPath && std::filesystem::exists(onDisk(action->soundPath)))
                        << "sound of element " << node->tag;
                }
                if (action->type == ActionTypeAnimation && action->frameCount > 0) {
                    EXPECT_TRUE(action->locationPrefix &&
                                std::filesystem::exists(onDisk(action->locationPrefix)))
                        << "sheet of element " << node->tag;
                }
            }
        }
    }
}

// Width and height of a PNG from its header, so that the sizes written in the book (and the touch
// points of the tour, which rely on them) follow the generated pictures.
bool pngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    auto be32 = [&](int at) {
        return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 |
               int(header[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

TEST_F(SampleBook, ElementsAreVisibleAndSizedLikeTheirPictures) {
    for (const auto& page : book->pages) {
        for (const auto& node : page->objects) {
            SCOPED_TRACE(testing::Message() << "page " << page->pageNumber << " element " << node->tag);
            // Without "opacity" and "scale" an element reads as invisible and of size 0.
            EXPECT_GT(node->opacity, 0);
            EXPECT_GT(node->scaleX, 0);
            if ((node->type == NodeTypeImage) && node->filePath) {
                int w = 0, h = 0;
                ASSERT_TRUE(pngSize(onDisk(node->filePath), w, h));
                // The element's size is its picture's, scaled as the element is.
                EXPECT_EQ(node->originSize.width, float(w) * node->scaleX);
                EXPECT_EQ(node->originSize.height, float(h) * node->scaleY);
            }
            if (node->type == NodeTypeAnimatedSprite) {
                int w = 0, h = 0;
                ASSERT_TRUE(pngSize(onDisk(node->filePath), w, h));
                ASSERT_GT(node->columns, 0);
                ASSERT_GT(node->rows, 0);
                EXPECT_EQ(node->originSize.width, float(w / node->columns)) << "one frame of the sheet";
                EXPECT_EQ(node->originSize.height, float(h / node->rows));
            }
        }
    }
}

bool isTouchTrigger(int trigger) {
    static const std::set<int> kTouch = {0, 1, 2, 14, 21, 22, 23, 30, 40, 41, 42, 43, 44, 45};
    return kTouch.count(trigger) > 0;
}

TEST_F(SampleBook, EveryReferenceFindsItsObject) {
    const int pageCount = int(book->pages.size());
    for (const auto& page : book->pages) {
        std::map<int, int> typeOfTag;
        for (const auto& node : page->objects) {
            SCOPED_TRACE(testing::Message() << "page " << page->pageNumber << " element " << node->tag);
            EXPECT_FALSE(typeOfTag.count(node->tag)) << "tags are unique within a page";
            // A parent must be built first: children look it up among the objects already placed.
            if (node->parentTag != -1) {
                EXPECT_TRUE(typeOfTag.count(node->parentTag));
            }
            typeOfTag[node->tag] = node->type;
        }
        for (const auto& node : page->objects) {
            for (const auto& action : node->actions) {
                SCOPED_TRACE(testing::Message() << "page " << page->pageNumber << " element " << node->tag
                                                << " action type " << action->type);
                if (action->targetTag >= 0) {
                    EXPECT_TRUE(typeOfTag.count(action->targetTag));
                }
                if (action->trigger == 51 || action->trigger == 52) {
                    ASSERT_TRUE(typeOfTag.count(action->sensorId));
                    EXPECT_EQ(typeOfTag[action->sensorId], NodeTypeSensor);
                }
                if (action->type == ActionTypeChangePage) {
                    EXPECT_GE(action->destPageNumber, 0);
                    EXPECT_LT(action->destPageNumber, pageCount);
                    EXPECT_NE(action->destPageNumber, page->pageNumber)
                        << "a turn to the same page does nothing";
                }
                // Only pictures are offered touches; a touch action elsewhere would never fire.
                if (isTouchTrigger(action->trigger)) {
                    EXPECT_EQ(node->type, NodeTypeImage);
                }
            }
        }
    }
}

TEST_F(SampleBook, ShowsTheWholeVocabulary) {
    std::set<int> nodeTypes, actionTypes, triggers, transitions, eases;
    for (const auto& page : book->pages) {
        for (const auto& node : page->objects) {
            nodeTypes.insert(node->type);
            for (const auto& action : node->actions) {
                actionTypes.insert(action->type);
                triggers.insert(action->trigger);
                eases.insert(action->easeType);
                if (action->type == ActionTypeChangePage) transitions.insert(action->pageTransitionType);
            }
        }
    }
    for (int kind : {0, 1, 2, 4, 7})
        EXPECT_TRUE(nodeTypes.count(kind)) << "element kind " << kind;
    for (int kind : {2, 3, 4, 11, 12, 16, 21, 23, 25, 26, 27, 28, 29, 32, 40, 53, 54, 56, 60})
        EXPECT_TRUE(actionTypes.count(kind)) << "action kind " << kind;
    for (int trigger : {1, 6, 7, 30, 40, 41, 42, 43, 44, 51, 60, 1000})
        EXPECT_TRUE(triggers.count(trigger)) << "trigger " << trigger;
    EXPECT_GE(transitions.size(), 10u);
    EXPECT_TRUE(transitions.count(23)) << "the title page turns with a page curl";
    EXPECT_GE(eases.size(), 8u);
}

} // namespace
