/*
 * Checks the choice of storage kind and the small accessors of the shared BookManager. The kind
 * comes from a static call with two flags, while the other tests go through sharedBookManager, one
 * object whose values outlive a test. A test that reads a stored value therefore sets it first and
 * does not depend on the order of the tests.
 */
#include "player/book/BookManager.h"

#include <gtest/gtest.h>

using engine::Size;

namespace {

TEST(BookManagerStorageKind, TheExpansionFileWins) {
    EXPECT_EQ(BookManager::resourceTypeFor(true, true), ResourceTypeExpansionFile);
    EXPECT_EQ(BookManager::resourceTypeFor(true, false), ResourceTypeExpansionFile);
    EXPECT_EQ(BookManager::resourceTypeFor(false, true), ResourceTypeZipFile);
    EXPECT_EQ(BookManager::resourceTypeFor(false, false), ResourceTypeFolder);
}

TEST(BookManagerHelpers, ScreenResolutionDefaultsToLandscapeWhenNothingWasSet) {
    BookManager* manager = BookManager::sharedBookManager();
    manager->setScreenResolution(Size(0, 0));
    EXPECT_EQ(manager->getScreenResolution(), Size(1024, 768));
    // The default is stored.
    EXPECT_EQ(manager->getScreenResolution(), Size(1024, 768));
    // One zero side does not count as unset: 0 by 600 comes back as it was given.
    manager->setScreenResolution(Size(0, 600));
    EXPECT_EQ(manager->getScreenResolution(), Size(0, 600));
    manager->setScreenResolution(Size(2048, 1536));
    EXPECT_EQ(manager->getScreenResolution(), Size(2048, 1536));
}

TEST(BookManagerHelpers, ScaleRatioIgnoresOrientation) {
    struct Case {
        Size a, b, expected;
    };
    // Long side is divided by long side and short by short, with the long ratio in width: 768x1024
    // against 2048x1536 gives 1024/2048 and 768/1536, both 0.5.
    const Case cases[] = {
        {{768, 1024}, {2048, 1536}, {0.5f, 0.5f}},
        {{1024, 768}, {2048, 1536}, {0.5f, 0.5f}},
        {{1024, 768}, {1536, 2048}, {0.5f, 0.5f}},
        {{1280, 800}, {1024, 768}, {1.25f, 800.0f / 768.0f}},
        {{800, 1280}, {768, 1024}, {1.25f, 800.0f / 768.0f}},
    };
    BookManager* manager = BookManager::sharedBookManager();
    for (const Case& c : cases) {
        const Size ratio = manager->convertScaleRatio(c.a, c.b);
        EXPECT_FLOAT_EQ(ratio.width, c.expected.width);
        EXPECT_FLOAT_EQ(ratio.height, c.expected.height);
    }
}

TEST(BookManagerHelpers, TheTwoPathSettersTreatNullDifferently) {
    BookManager* manager = BookManager::sharedBookManager();
    manager->setFilePath("/books/one/");
    // Null leaves the path alone here, whereas setBookPath turns null into an empty path.
    manager->setFilePath(nullptr);
    EXPECT_EQ(manager->getFilePath(), "/books/one/");
    EXPECT_EQ(manager->getBookPath(), "/books/one/");
    manager->setBookPath(nullptr);
    EXPECT_EQ(manager->getFilePath(), "");
    manager->setBookPath("/books/two/");
    EXPECT_EQ(manager->getFilePath(), "/books/two/");
}

} // namespace
