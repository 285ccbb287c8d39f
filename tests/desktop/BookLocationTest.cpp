#include "hosts/desktop/BookLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

class BookLocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("lumeko-location-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string path(const std::string& relative) const { return (m_root / relative).string(); }

    void writeFile(const std::string& relative, const std::string& text = "<book/>") const {
        fs::create_directories(fs::path(path(relative)).parent_path());
        std::ofstream(path(relative)) << text;
    }

    void writeZip(const std::string& relative, const std::vector<std::string>& entries) const {
        int error = 0;
        zip_t* zip = zip_open(path(relative).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        for (const std::string& entry : entries) {
            static const char text[] = "<book/>";
            zip_source_t* source = zip_source_buffer(zip, text, sizeof text - 1, 0);
            ASSERT_GE(zip_file_add(zip, entry.c_str(), source, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
    }

    fs::path m_root;
};

} // namespace

TEST_F(BookLocationTest, FolderBookAnswersItsPathWithASeparator) {
    writeFile("title/book.xml");
    for (const std::string& given :
         {path("title"), path("title/"), path("title/book.xml"), path("x/../title")}) {
        BookLocation location = BookLocation::resolve(given);
        EXPECT_TRUE(location.isPlayable()) << given << ": " << location.problem();
        EXPECT_EQ(location.kind(), BookLocation::Kind::Folder) << given;
        EXPECT_EQ(location.bookPath(), path("title") + "/") << given;
        EXPECT_FALSE(location.useZipFile());
        EXPECT_FALSE(location.hasDownloadedExpansionFile());
    }
}

TEST_F(BookLocationTest, RelativeBookBecomesAbsolute) {
    writeFile("rel/book.xml");
    fs::path before = fs::current_path();
    fs::current_path(m_root);
    BookLocation location = BookLocation::resolve("rel");
    fs::current_path(before);
    EXPECT_TRUE(location.isPlayable()) << location.problem();
    EXPECT_EQ(location.bookPath(), path("rel") + "/");
}

TEST_F(BookLocationTest, ArchivesAtTheRootInTheirOneFolderOrThroughAPath) {
    writeZip("root.zip", {"book.xml", "images/a.png"});
    writeZip("nested.zip", {"title/book.xml", "title/images/a.png", "__MACOSX/title/._book.xml"});
    writeZip("main.obb", {"book/book.xml", "other/book.xml"});
    struct Case {
        std::string given;
        BookLocation::Kind kind;
        std::string bookPath;
    };
    const Case cases[] = {
        {path("root.zip"), BookLocation::Kind::Zip, path("root.zip") + "/"},
        {path("nested.zip"), BookLocation::Kind::Zip, path("nested.zip") + "/title/"},
        {path("nested.zip/title/"), BookLocation::Kind::Zip, path("nested.zip") + "/title/"},
        {path("nested.zip/title/book.xml"), BookLocation::Kind::Zip, path("nested.zip") + "/title/"},
        {path("main.obb/book"), BookLocation::Kind::Expansion, path("main.obb") + "/book/"},
    };
    for (const Case& c : cases) {
        BookLocation location = BookLocation::resolve(c.given);
        EXPECT_TRUE(location.isPlayable()) << c.given << ": " << location.problem();
        EXPECT_EQ(location.kind(), c.kind) << c.given;
        EXPECT_EQ(location.bookPath(), c.bookPath) << c.given;
        EXPECT_EQ(location.useZipFile(), c.kind == BookLocation::Kind::Zip);
        EXPECT_EQ(location.hasDownloadedExpansionFile(), c.kind == BookLocation::Kind::Expansion);
    }
    // An expansion file with two folders holding a book names neither by itself.
    BookLocation ambiguous = BookLocation::resolve(path("main.obb"));
    EXPECT_FALSE(ambiguous.isPlayable());
    EXPECT_EQ(ambiguous.kind(), BookLocation::Kind::Expansion);
}

TEST_F(BookLocationTest, UnplayableBooksSayWhyAndStillAnswerTheHostQuestions) {
    writeFile("empty/readme.txt");
    writeFile("notes.txt");
    writeZip("book.zip", {"title/book.xml"});
    writeFile("broken.zip", "not a zip at all");
    fs::create_directories(m_root / "a.zip.d");
    writeZip("a.zip.d/t.zip", {"book.xml"});
    struct Case {
        std::string given;
        BookLocation::Kind kind;
        std::string bookPath;
        std::string problem; // part of the message
    };
    const Case cases[] = {
        {path("missing"), BookLocation::Kind::Folder, path("missing") + "/", "no such file or folder"},
        {path("empty"), BookLocation::Kind::Folder, path("empty") + "/", "no book.xml in the folder"},
        {path("notes.txt"), BookLocation::Kind::Folder, path("notes.txt") + "/", "neither a folder"},
        {path("nothere.zip/book/"), BookLocation::Kind::Zip, path("nothere.zip") + "/book/",
         "no such archive"},
        {path("book.zip/other/"), BookLocation::Kind::Zip, path("book.zip") + "/other/",
         "no entry other/book.xml"},
        {path("broken.zip"), BookLocation::Kind::Zip, path("broken.zip") + "/", "cannot open the archive"},
        {path("a.zip.d/t.zip"), BookLocation::Kind::Zip, path("a.zip.d/t.zip") + "/", "before the archive"},
        {"", BookLocation::Kind::Folder, "", "no book path"},
    };
    for (const Case& c : cases) {
        BookLocation location = BookLocation::resolve(c.given);
        EXPECT_FALSE(location.isPlayable()) << c.given;
        EXPECT_NE(location.problem().find(c.problem), std::string::npos)
            << c.given << ": " << location.problem();
        EXPECT_EQ(location.problem().find('\n'), std::string::npos);
        EXPECT_EQ(location.kind(), c.kind) << c.given;
        EXPECT_EQ(location.bookPath(), c.bookPath) << c.given;
    }
}
