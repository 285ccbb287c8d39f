/*
 * Checks how MediaActionBuilder finds the texture for a picture named in a book, for books kept in
 * a folder, in a zip file and in an expansion file. The book's storage kind and the FileUtils
 * resource directory together decide where a name leads, so the tests set both before looking up.
 * A picture from a folder is cached under its full path, one from an archive under its entry name.
 * A picture that is missing, unreadable or outside the book gives null.
 */
#include "MediaTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"
#include "player/actions/MediaActionBuilder.h"
#include "player/book/BookStorage.h"

using namespace engine;

namespace {
class TextureLookupTest : public MediaActionTest {
  protected:
    void SetUp() override {
        MediaActionTest::SetUp();
        // The unusual size of 60 by 40 lets a test tell that this very picture was decoded.
        ASSERT_TRUE(writePng(folder + "a.png", 60, 40, 255, 0, 0));
    }
    static Texture2D* lookUp(const char* name) { return MediaActionBuilder::getTextureWithFileName(name); }
};
} // namespace

TEST_F(TextureLookupTest, FolderBookPicturesComeFromTheTextureCacheByFullPath) {
    Texture2D* texture = lookUp("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 60);
    EXPECT_EQ(texture->getPixelsHigh(), 40);
    EXPECT_EQ(TextureCache::getInstance()->textureForKey(folder + "a.png"), texture);
    // The second lookup must give the same texture object, not a second one of the same picture.
    EXPECT_EQ(lookUp("a.png"), texture);
    EXPECT_EQ(lookUp("b.png"), nullptr);
    EXPECT_EQ(lookUp(""), nullptr);
    EXPECT_EQ(lookUp(nullptr), nullptr);
}

TEST_F(TextureLookupTest, ArchivedBookPicturesAreReadByEntryAndCachedUnderIt) {
    // Entry folders inside the archive; the second holds an extension in its own name, which must
    // not move the split away from the archive's.
    ASSERT_TRUE(runIn(folder,
                      "mkdir -p book/deep.zip book/deep.obb && cp a.png book/ && cp a.png book/deep.zip/ "
                      "&& cp a.png book/deep.obb/ && printf 'not a picture' > book/bad.png"));
    // Both archives hold the same bytes and differ in their extension, which is what the path is
    // split at.
    ASSERT_TRUE(runIn(folder, "zip -qr b.zip book && cp b.zip b.obb"));
    const struct {
        int kind;
        const char* archive;
        const char* inside;
        const char* entry;
    } cases[] = {
        {ResourceTypeZipFile, "b.zip", "book/", "book/a.png"},
        {ResourceTypeZipFile, "b.zip", "book/deep.zip/", "book/deep.zip/a.png"},
        {ResourceTypeExpansionFile, "b.obb", "book/", "book/a.png"},
        {ResourceTypeExpansionFile, "b.obb", "book/deep.obb/", "book/deep.obb/a.png"},
    };
    for (const auto& c : cases) {
        // The zip and the expansion file give the same entry names, such as book/a.png, so a
        // texture left from one case would be found in the next without its archive being read.
        TextureCache::getInstance()->removeAllTextures();
        setBook(2, c.kind);
        // The archive stands in the path like a folder. With b.zip/book/deep.zip/ the split must
        // come after b.zip, which leaves book/deep.zip/a.png as the entry; a split at the last
        // .zip would look for an archive that does not exist.
        FileUtils::getInstance()->setResourceDirectory(folder + c.archive + "/" + c.inside);
        Texture2D* texture = lookUp("a.png");
        ASSERT_NE(texture, nullptr) << c.entry;
        EXPECT_EQ(texture->getPixelsWide(), 60) << c.entry;
        EXPECT_EQ(TextureCache::getInstance()->textureForKey(c.entry), texture) << c.entry;
        EXPECT_EQ(lookUp("a.png"), texture) << c.entry;
        EXPECT_EQ(lookUp("missing.png"), nullptr) << c.entry;
    }
    // The book is still an expansion file from the last case. The entry exists but holds plain
    // text, so it is the decoding that fails.
    FileUtils::getInstance()->setResourceDirectory(folder + "b.obb/book/");
    EXPECT_EQ(lookUp("bad.png"), nullptr);
    // A zip book whose path names no archive.
    setBook(2, ResourceTypeZipFile);
    FileUtils::getInstance()->setResourceDirectory(folder);
    EXPECT_EQ(lookUp("a.png"), nullptr);
    EXPECT_TRUE(logged("BookStorage", "no .zip archive"));
}

TEST_F(TextureLookupTest, PicturesOutsideTheBookAreRefusedWithAWarningNamingThem) {
    // The book is a folder inside the scratch folder; a picture lies beside it.
    ASSERT_TRUE(runIn(folder, "mkdir -p title/images && cp a.png title/images/ && ln -s ../../a.png "
                              "title/images/away.png && ln -s a.png title/images/near.png"));
    setBook(2, ResourceTypeFolder);
    FileUtils::getInstance()->setResourceDirectory(folder + "title/");
    // Each name leads to the a.png beside the book, by dots or by a link, and that file exists.
    // The null therefore means a refusal, not a missing file.
    for (const char* name : {"../a.png", "images/../../a.png", "images/away.png"}) {
        host.clearCalls();
        EXPECT_EQ(lookUp(name), nullptr) << name;
        // The warning holds the path as it was asked for, with its dots unresolved.
        EXPECT_TRUE(logged("BookStorage", "refused " + folder + "title/" + name)) << name;
    }
    // Links and dots are allowed as long as they end inside the book, so the place reached counts
    // and not the spelling.
    for (const char* name : {"images/a.png", "images/near.png", "images/../images/a.png"})
        EXPECT_NE(lookUp(name), nullptr) << name;
}
