/*
 * Covers the way from a given book path to its files. BookStorage::locate works out the kind of
 * storage, the book path and the document, or a problem text; fullPath then turns a name from the
 * book into a path, and isInside, contains, fileState, readFile and fontName decide what may be
 * reached through it. The tests run on real folders and archives in a scratch folder, and a
 * recording host backend collects the warnings that the storage logs.
 */
#include "player/book/BookStorage.h"

#include "engine/platform/ArchiveReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Gives each test its scratch folder and a host that records calls. Both the host backend and
// FileUtils are global, so TearDown resets them.
class BookStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The root ends with a separator, which path() relies on because it joins by plain
        // concatenation.
        m_root = scratchFolder("book-storage");
        installHostBackend(&host);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it must be withdrawn before
        // the fixture goes away.
        installHostBackend(nullptr);
        // Drops the resource directory that the font test sets, so that it does not carry over to
        // a later test.
        engine::FileUtils::destroyInstance();
        fs::remove_all(m_root);
    }

    std::string path(const std::string& relative) const { return m_root + relative; }

    void writeFile(const std::string& relative, const std::string& text = "<book/>") const {
        // An ofstream does not create folders, so the parent has to exist first. The temporary
        // stream below closes at the end of its statement, and the file is complete when this
        // returns.
        fs::create_directories(fs::path(path(relative)).parent_path());
        std::ofstream(path(relative)) << text;
    }

    // Each entry gets the same small document as its content. A failed ASSERT here leaves just
    // this helper, while the calling test runs on, already marked as failed.
    void zip(const std::string& relative, const std::vector<std::string>& entries) const {
        std::vector<std::pair<std::string, std::string>> contents;
        for (const std::string& entry : entries)
            contents.emplace_back(entry, "<book/>");
        ASSERT_TRUE(writeZip(path(relative), contents));
    }

    // Whether a warning of the storage named `part`.
    bool warned(const std::string& part) const {
        // Looks through all calls since the last clearCalls, so a test with several cases clears
        // them before each one. The first argument is the tag of the log line and the second its
        // message.
        for (const auto& call : host.calls())
            if (call.name == "printDebugLog" && call.args[0] == "BookStorage" &&
                call.args[1].find(part) != std::string::npos)
                return true;
        return false;
    }

    RecordingHostBackend host;
    std::string m_root;
};

TEST(BookStorageArchivePath, SplitsAfterTheFirstArchiveExtension) {
    struct Case {
        const char* path;
        const char* extension;
        const char* archive;
        const char* entry;
    };
    // The archive keeps its extension and the entry starts one character further on:
    // "/x/main.obb/book/book.xml" gives "/x/main.obb" and "book/book.xml". In
    // "/a/b.zipped/book.xml" the skipped character is the first "p", which leaves "ed/book.xml".
    const Case cases[] = {
        {"/x/y/title.zip/book.xml", ".zip", "/x/y/title.zip", "book.xml"},
        {"/x/main.obb/book/book.xml", ".obb", "/x/main.obb", "book/book.xml"},
        {"/a/b.zip/c/book.xml", ".zip", "/a/b.zip", "c/book.xml"},
        // Only the first occurrence counts, also inside a later folder name.
        {"/a/b.zip/c.zip/book.xml", ".zip", "/a/b.zip", "c.zip/book.xml"},
        // The one character after the extension is skipped as the separator, whatever it is.
        {"/a/b.zipped/book.xml", ".zip", "/a/b.zip", "ed/book.xml"},
        // Nothing behind the extension, or only the separator.
        {"/a/b.zip", ".zip", "/a/b.zip", ""},
        {"/a/b.zip/", ".zip", "/a/b.zip", ""},
        {"relative.obb/book.xml", ".obb", "relative.obb", "book.xml"},
    };
    for (const Case& c : cases) {
        BookStorage::ArchiveEntry where;
        ASSERT_TRUE(BookStorage::splitArchivePath(c.path, c.extension, where)) << c.path;
        EXPECT_EQ(where.archive, c.archive) << c.path;
        EXPECT_EQ(where.entry, c.entry) << c.path;
    }
}

TEST(BookStorageArchivePath, APathWithoutTheExtensionIsNotAnArchivePath) {
    // Filled beforehand to show that a failed split leaves the output untouched.
    BookStorage::ArchiveEntry where{"kept", "kept"};
    EXPECT_FALSE(BookStorage::splitArchivePath("/a/b.obb/book.xml", ".zip", where));
    EXPECT_FALSE(BookStorage::splitArchivePath("/a/b/book.xml", ".obb", where));
    EXPECT_FALSE(BookStorage::splitArchivePath("", ".zip", where));
    // An empty extension is no match either, although a plain substring search would find it at
    // position 0.
    EXPECT_FALSE(BookStorage::splitArchivePath("/a/b.zip/book.xml", "", where));
    EXPECT_EQ(where.archive, "kept");
    EXPECT_EQ(where.entry, "kept");
}

TEST_F(BookStorageTest, AFolderBookIsItsFolderWithASeparator) {
    writeFile("title/book.xml");
    // The folder "x" is never created, so the dots in the last path have to be resolved in the
    // text, before the disk is asked.
    for (const std::string& given :
         {path("title"), path("title/"), path("title/book.xml"), path("x/../title")}) {
        const BookStorage storage = BookStorage::locate(given);
        EXPECT_TRUE(storage.isPlayable()) << given << ": " << storage.problem();
        EXPECT_EQ(storage.kind(), ResourceTypeFolder) << given;
        EXPECT_EQ(storage.bookPath(), path("title/")) << given;
        EXPECT_EQ(storage.documentPath(), path("title/book.xml")) << given;
        EXPECT_FALSE(storage.useZipFile());
        EXPECT_FALSE(storage.hasDownloadedExpansionFile());
        std::vector<unsigned char> document;
        EXPECT_TRUE(storage.readDocument(document)) << given;
        EXPECT_EQ(std::string(document.begin(), document.end()), "<book/>") << given;
    }
}

TEST_F(BookStorageTest, ARelativeBookBecomesAbsolute) {
    writeFile("rel/book.xml");
    const fs::path before = fs::current_path();
    fs::current_path(m_root);
    const BookStorage storage = BookStorage::locate("rel");
    // The working directory belongs to the whole process. It is put back before the checks, and
    // the book path found must stay valid without it.
    fs::current_path(before);
    EXPECT_TRUE(storage.isPlayable()) << storage.problem();
    EXPECT_EQ(storage.bookPath(), path("rel/"));
}

TEST_F(BookStorageTest, ArchivesHoldTheBookAtTheRootInTheirOneFolderOrThroughAPath) {
    zip("root.zip", {"book.xml", "images/a.png"});
    // The __MACOSX folder holds "._book.xml" and no "book.xml", so title is still the one folder
    // with a book and is found without being named.
    zip("nested.zip", {"title/book.xml", "title/images/a.png", "__MACOSX/title/._book.xml"});
    zip("main.obb", {"book/book.xml", "other/book.xml"});
    struct Case {
        std::string given;
        ResourceType kind;
        std::string bookPath;
    };
    // The book path keeps the archive's name as if it were a folder and ends with a separator,
    // whether the given path stopped at the archive, the folder or the document. Extra dots and
    // slashes drop out: "nested.zip/./title//" becomes "nested.zip/title/".
    const Case cases[] = {
        {path("root.zip"), ResourceTypeZipFile, path("root.zip/")},
        {path("nested.zip"), ResourceTypeZipFile, path("nested.zip/title/")},
        {path("nested.zip/title/"), ResourceTypeZipFile, path("nested.zip/title/")},
        {path("nested.zip/title/book.xml"), ResourceTypeZipFile, path("nested.zip/title/")},
        {path("nested.zip/./title//"), ResourceTypeZipFile, path("nested.zip/title/")},
        {path("main.obb/book"), ResourceTypeExpansionFile, path("main.obb/book/")},
    };
    for (const Case& c : cases) {
        const BookStorage storage = BookStorage::locate(c.given);
        EXPECT_TRUE(storage.isPlayable()) << c.given << ": " << storage.problem();
        EXPECT_EQ(storage.kind(), c.kind) << c.given;
        EXPECT_EQ(storage.bookPath(), c.bookPath) << c.given;
        EXPECT_EQ(storage.useZipFile(), c.kind == ResourceTypeZipFile);
        EXPECT_EQ(storage.hasDownloadedExpansionFile(), c.kind == ResourceTypeExpansionFile);
        // Reading the document shows that the book path leads to a real entry and was not just put
        // together as text.
        std::vector<unsigned char> document;
        EXPECT_TRUE(storage.readDocument(document)) << c.given;
    }
    // An expansion file with two folders holding a book names neither by itself.
    const BookStorage ambiguous = BookStorage::locate(path("main.obb"));
    EXPECT_FALSE(ambiguous.isPlayable());
    EXPECT_EQ(ambiguous.kind(), ResourceTypeExpansionFile);
}

TEST_F(BookStorageTest, UnplayableBooksSayWhyAndStillHaveAKindAndAPath) {
    writeFile("empty/readme.txt");
    writeFile("notes.txt");
    zip("book.zip", {"title/book.xml"});
    writeFile("broken.zip", "not a zip at all");
    // A folder with ".zip" inside its name. The split at the first extension takes "a.zip" for the
    // archive and "d/t.zip" for the entry, so the real archive t.zip is out of reach and the
    // problem has to say so.
    fs::create_directories(path("a.zip.d"));
    zip("a.zip.d/t.zip", {"book.xml"});
    struct Case {
        std::string given;
        ResourceType kind;
        std::string bookPath;
        std::string problem; // part of the message
    };
    // Without an archive extension the kind is a folder, even for a missing path or a plain file
    // such as notes.txt. The book path still gets its closing separator, except for the empty
    // path, which stays empty.
    const Case cases[] = {
        {path("missing"), ResourceTypeFolder, path("missing/"), "no such file or folder"},
        {path("empty"), ResourceTypeFolder, path("empty/"), "no book.xml in the folder"},
        {path("notes.txt"), ResourceTypeFolder, path("notes.txt/"), "neither a folder"},
        {path("nothere.zip/book/"), ResourceTypeZipFile, path("nothere.zip/book/"), "no such archive"},
        {path("book.zip/other/"), ResourceTypeZipFile, path("book.zip/other/"), "no entry other/book.xml"},
        {path("broken.zip"), ResourceTypeZipFile, path("broken.zip/"), "cannot open the archive"},
        {path("a.zip.d/t.zip"), ResourceTypeZipFile, path("a.zip.d/t.zip/"), "before the archive"},
        {"", ResourceTypeFolder, "", "no book path"},
    };
    for (const Case& c : cases) {
        const BookStorage storage = BookStorage::locate(c.given);
        EXPECT_FALSE(storage.isPlayable()) << c.given;
        EXPECT_NE(storage.problem().find(c.problem), std::string::npos)
            << c.given << ": " << storage.problem();
        // The problem text has to fit on one line.
        EXPECT_EQ(storage.problem().find('\n'), std::string::npos);
        EXPECT_EQ(storage.kind(), c.kind) << c.given;
        EXPECT_EQ(storage.bookPath(), c.bookPath) << c.given;
    }
}

TEST_F(BookStorageTest, NamesThatLeadOutOfTheBookAreRefusedInEveryKindOfStorage) {
    // The same book in a folder, in a zip's folder and at an expansion file's root, with a file
    // beside it that it must not reach.
    writeFile("shelf/secret.png", "secret");
    writeFile("shelf/title/book.xml");
    writeFile("shelf/title/images/a.png", "picture");
    // A link target is resolved from the folder of the link: two steps up from shelf/title/images
    // is shelf, so this one reaches the file beside the book. The next link stays within images.
    fs::create_symlink("../../secret.png", path("shelf/title/images/away.png"));
    fs::create_symlink("a.png", path("shelf/title/images/near.png"));
    // With this link "up/secret.png" leaves the book without any dots in its name, so checking the
    // text of the path alone would let it through.
    fs::create_symlink(path("shelf"), path("shelf/title/up"));
    // The archives get entries for the images folder itself, which the check for NotRegularFile
    // further down asks about.
    ASSERT_TRUE(writeZip(path("title.zip"), {{"secret.png", "secret"},
                                             {"book/book.xml", "<book/>"},
                                             {"book/images/", ""},
                                             {"book/images/a.png", "picture"}}));
    ASSERT_TRUE(
        writeZip(path("main.obb"), {{"book.xml", "<book/>"}, {"images/", ""}, {"images/a.png", "picture"}}));
    // Built straight from kind and book path, without locate, so the refusals cannot depend on a
    // search made beforehand.
    const BookStorage books[] = {
        BookStorage(ResourceTypeFolder, path("shelf/title/")),
        BookStorage(ResourceTypeZipFile, path("title.zip/book/")),
        BookStorage(ResourceTypeExpansionFile, path("main.obb/")),
    };
    struct Case {
        const char* name;
        bool inside;
        bool folderOnly; // symbolic links exist in the folder book only
    };
    // Dots are allowed as long as the result stays in the book: "images/../images/a.png" does,
    // while "images/../../secret.png" climbs one folder too far.
    const Case cases[] = {
        {"images/a.png", true, false},
        {"images/../images/a.png", true, false},
        {"./images//a.png", true, false},
        {"../secret.png", false, false},
        {"images/../../secret.png", false, false},
        {"../../../../../../../../etc/passwd", false, false},
        {"images/near.png", true, true},
        {"images/away.png", false, true},
        {"up/secret.png", false, true},
    };
    for (const BookStorage& book : books) {
        for (const Case& c : cases) {
            if (c.folderOnly && book.kind() != ResourceTypeFolder) continue;
            SCOPED_TRACE(book.bookPath() + c.name);
            const std::string full = book.fullPath(c.name);
            // Cleared for each case, so that a warning found below comes from the calls on this
            // very name.
            host.clearCalls();
            std::vector<unsigned char> bytes;
            EXPECT_EQ(book.isInside(full), c.inside);
            EXPECT_EQ(book.readFile(full, bytes), c.inside);
            // A refused read leaves the buffer empty, so a caller that overlooks the result gets
            // no foreign bytes.
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.inside ? "picture" : "");
            EXPECT_EQ(book.contains(full), c.inside);
            // The warning must name the full path when it is refused and must not appear for a
            // path inside the book.
            EXPECT_EQ(warned("refused " + full), !c.inside);
        }
        EXPECT_EQ(book.fileState(book.fullPath("images")), BookStorage::FileState::NotRegularFile);
        EXPECT_EQ(book.fileState(book.fullPath("images/none.png")), BookStorage::FileState::Missing);
        // This name is reported as Outside and not as Missing, so a caller can tell a refusal from
        // a file that is not there.
        EXPECT_EQ(book.fileState(book.fullPath("../secret.png")), BookStorage::FileState::Outside);
        // A full path that never ran through the book, as a hand-written sound path might.
        host.clearCalls();
        std::vector<unsigned char> bytes;
        EXPECT_FALSE(book.readFile(path("shelf/secret.png"), bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(warned("refused " + path("shelf/secret.png")));
    }
}

TEST_F(BookStorageTest, AFontFileOutsideTheBookGivesTheDefaultFont) {
    writeFile("outside.ttf", "font");
    writeFile("title/fonts/Inside.ttf", "font");
    // Two steps up from title/fonts is the scratch root, where outside.ttf lies.
    fs::create_symlink("../../outside.ttf", path("title/fonts/Away.ttf"));
    // The labels look up relative font names from this directory, so it has to be the book's
    // folder.
    engine::FileUtils::getInstance()->setResourceDirectory(path("title/"));
    const BookStorage book(ResourceTypeFolder, path("title/"));
    struct Case {
        std::string name;
        std::string given;   // what the label gets
        std::string warning; // what the storage says, "" for nothing
    };
    const std::string missing = "font fonts/Missing.ttf is not a file of the book " + path("title/");
    // An empty result stands for the default font. A name without a font suffix may be a family
    // and passes unchanged, but "../outside" is refused even so because it leads out of the book.
    // "Missing.OTF" shows that the suffix is recognised in capitals too.
    const Case cases[] = {
        {"fonts/Inside.ttf", "fonts/Inside.ttf", ""},
        {"fonts/Inside", "fonts/Inside", ""}, // the label finds the file with its suffix
        {"Some Family", "Some Family", ""},   // not a file: the system finds the family
        {"../outside.ttf", "", "refused the font"},
        {"../outside", "", "refused the font"},
        {path("outside.ttf"), "", "refused the font"},
        {"fonts/Away.ttf", "", "refused the font"},
        {"fonts/Missing.ttf", "", missing},
        {"Missing.OTF", "", "font Missing.OTF is not a file of the book"},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        EXPECT_EQ(book.fontName(c.name), c.given) << c.name;
        if (c.warning.empty()) {
            // An accepted name must cause no host call of any kind, not merely no warning.
            EXPECT_TRUE(host.calls().empty()) << c.name;
        } else {
            EXPECT_TRUE(warned(c.warning)) << c.name;
        }
    }
}

// A font file inside a zip book or an expansion file is read out of the archive and handed to the
// labels as bytes under its full path; one that is missing or no font gives the fallback font, with
// a warning that names the font and the book.
TEST_F(BookStorageTest, AnArchivesFontIsHandedToTheLabelsAsBytes) {
    std::ifstream serif("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(serif)), std::istreambuf_iterator<char>());
    // Stops the test when the system font is not installed. The stream would then yield an empty
    // string, and the cases below would fail for the wrong reason.
    ASSERT_GT(font.size(), 1000u);
    struct Kind {
        ResourceType kind;
        const char* archive;
    };
    for (const Kind& k :
         {Kind{ResourceTypeZipFile, "title.zip"}, Kind{ResourceTypeExpansionFile, "main.obb"}}) {
        SCOPED_TRACE(k.archive);
        ASSERT_TRUE(writeZip(path(k.archive), {{"book/book.xml", "<book/>"},
                                               {"book/fonts/Story.ttf", font},
                                               {"book/fonts/Broken.ttf", "not a font"},
                                               {"outside.ttf", font}}));
        const std::string bookPath = path(k.archive) + "/book/";
        const BookStorage book(k.kind, bookPath);
        struct Case {
            std::string name;
            std::string given;
            std::string warning;
        };
        // Unlike in a folder book, an accepted font file comes back as its full path with suffix,
        // so "fonts/Story" and the spelling with dots both give the same name. A family name still
        // passes unchanged. The broken font exists as an entry but fails on opening, and its
        // warning carries the reason in brackets.
        const Case cases[] = {
            {"fonts/Story.ttf", bookPath + "fonts/Story.ttf", ""},
            {"fonts/Story", bookPath + "fonts/Story.ttf", ""},
            {"./fonts/../fonts/Story.ttf", bookPath + "fonts/Story.ttf", ""},
            {"Some Family", "Some Family", ""},
            {"fonts/Broken.ttf", "", "font fonts/Broken.ttf of the book " + bookPath + " does not open ("},
            {"fonts/Missing.ttf", "", "font fonts/Missing.ttf is not a file of the book " + bookPath},
            {"../outside.ttf", "", "refused the font"},
        };
        for (const Case& c : cases) {
            host.clearCalls();
            const std::string given = book.fontName(c.name);
            EXPECT_EQ(given, c.given) << c.name;
            // The labels take the bytes' name as the font itself.
            if (given.rfind(bookPath, 0) == 0) {
                // Reached for names that start with the book path, which rfind at position 0
                // tests. A family name or an empty result is left out.
                EXPECT_EQ(engine::LabelTTF::resolveFontPath(given), given) << c.name;
            }
            if (c.warning.empty()) {
                EXPECT_TRUE(host.calls().empty()) << c.name;
            } else {
                EXPECT_TRUE(warned(c.warning)) << c.name;
            }
        }
        // The bytes stay registered under the full path after fontName returns, while a font that
        // did not open leaves nothing behind.
        EXPECT_TRUE(engine::LabelTTF::hasFontData(bookPath + "fonts/Story.ttf"));
        EXPECT_FALSE(engine::LabelTTF::hasFontData(bookPath + "fonts/Broken.ttf"));
        // The font data is kept by LabelTTF and not by the storage, so it would outlive this book
        // unless it is purged before the next round.
        engine::LabelTTF::purgeFontCache();
    }
}

TEST_F(BookStorageTest, ABookReadsAllItsFilesFromOneOpeningOfItsArchive) {
    // Each picture holds its own index as text, so reading the wrong entry would show up in the
    // comparison.
    std::vector<std::pair<std::string, std::string>> entries = {{"book/book.xml", "<book/>"}};
    for (int i = 0; i < 20; ++i)
        entries.emplace_back("book/images/" + std::to_string(i) + ".png", std::to_string(i));
    ASSERT_TRUE(writeZip(path("title.zip"), entries));

    // The counter runs on for the whole process, so the test compares the difference and not the
    // value.
    const uint64_t before = engine::ArchiveReader::openCount();
    const BookStorage located = BookStorage::locate(path("title.zip"));
    ASSERT_TRUE(located.isPlayable()) << located.problem();
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(located.readDocument(bytes));
    // The running book reaches its storage afresh for every file, as the player's objects do.
    for (int i = 0; i < 20; ++i) {
        // This object knows nothing but the kind and the path, so the open archive has to be
        // shared outside the single storage object.
        const BookStorage current(ResourceTypeZipFile, located.bookPath());
        const std::string name = "images/" + std::to_string(i) + ".png";
        ASSERT_TRUE(current.contains(current.fullPath(name))) << name;
        ASSERT_TRUE(current.readFile(current.fullPath(name), bytes)) << name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::to_string(i));
    }
    // One opening serves locate, the document and all 20 rounds of contains and readFile.
    EXPECT_EQ(engine::ArchiveReader::openCount() - before, 1u);
}

} // namespace
