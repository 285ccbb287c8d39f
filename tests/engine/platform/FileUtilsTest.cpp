#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <unistd.h>

using engine::FileUtils;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("lumeko-fileutils-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        FileUtils::destroyInstance();
        fs::remove_all(m_dir);
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    void writeFile(const std::string& name, const std::string& bytes) const {
        fs::create_directories(fs::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // Builds an archive with libzip from name -> contents (stored compressed, as books are).
    std::string makeZip(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string zipPath = path(name);
        int err = 0;
        zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(z, nullptr);
        for (const auto& [entry, data] : entries) {
            m_buffers.push_back(data);
            const std::string& kept = m_buffers.back();
            zip_source_t* src = zip_source_buffer(z, kept.data(), kept.size(), 0);
            EXPECT_GE(zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE), 0);
        }
        EXPECT_EQ(zip_close(z), 0);
        return zipPath;
    }

    fs::path m_dir;
    std::list<std::string> m_buffers;
};

std::string asString(const std::vector<unsigned char>& v) {
    return std::string(v.begin(), v.end());
}

TEST_F(FileUtilsTest, ResolvesRelativePathsAgainstResourceDirectory) {
    FileUtils* fu = FileUtils::getInstance();
    fu->setResourceDirectory("/books/title");
    EXPECT_EQ(fu->getResourceDirectory(), "/books/title/");
    EXPECT_EQ(fu->fullPathForFilename("images/a.png"), "/books/title/images/a.png");
    EXPECT_EQ(fu->fullPathForFilename("/abs/b.png"), "/abs/b.png");
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    fu->setResourceDirectory("");
    EXPECT_EQ(fu->getResourceDirectory(), "");
    EXPECT_EQ(fu->fullPathForFilename("a.png"), "a.png");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndFailsOnMissingOnes) {
    std::string binary("a\0b\xff\n", 5);
    writeFile("sub/data.bin", binary);
    writeFile("empty.txt", "");
    FileUtils* fu = FileUtils::getInstance();
    fu->setResourceDirectory(m_dir.string());

    std::vector<unsigned char> out;
    ASSERT_TRUE(fu->getFileData("sub/data.bin", out));
    EXPECT_EQ(asString(out), binary);
    ASSERT_TRUE(fu->getFileData(path("sub/data.bin"), out));
    EXPECT_EQ(asString(out), binary);
    EXPECT_TRUE(fu->getFileData("empty.txt", out));
    EXPECT_TRUE(out.empty());

    out.assign(3, 'x');
    EXPECT_FALSE(fu->getFileData("missing.bin", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(fu->getFileData("sub", out)); // a folder is not a file
    EXPECT_FALSE(fu->getFileData("", out));
    EXPECT_TRUE(fu->isFileExist("sub/data.bin"));
    EXPECT_FALSE(fu->isFileExist("sub"));
}

TEST_F(FileUtilsTest, ReadsZipEntriesIncludingNestedFolders) {
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) % 251);
    const std::string zipPath =
        makeZip("book.zip", {{"book.xml", "<book/>"}, {"book/images/a.png", big}, {"book/empty", ""}});

    FileUtils* fu = FileUtils::getInstance();
    std::vector<unsigned char> out;
    ASSERT_TRUE(fu->getFileDataFromZip(zipPath, "book.xml", out));
    EXPECT_EQ(asString(out), "<book/>");
    ASSERT_TRUE(fu->getFileDataFromZip(zipPath, "book/images/a.png", out));
    EXPECT_EQ(asString(out), big);
    EXPECT_TRUE(fu->getFileDataFromZip(zipPath, "book/empty", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(FileUtilsTest, ZipFailuresReturnFalseAndEmptyData) {
    const std::string zipPath = makeZip("ok.zip", {{"a.txt", "alpha"}});
    writeFile("corrupt.zip", "PK\x03\x04 this is not really an archive at all");
    writeFile("text.zip", "plain text");

    // A valid archive whose compressed data is damaged: flip bytes in the middle of the entry.
    std::string payload(5000, 'q');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 31 % 256);
    const std::string damaged = makeZip("damaged.zip", {{"d.bin", payload}});
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(80);
        f.write("\x00\x00\x00\x00\x00\x00\x00\x00", 8);
    }

    struct Case {
        std::string archive, entry;
    } cases[] = {
        {zipPath, "missing.txt"},
        {zipPath, "A.TXT"},
        {path("corrupt.zip"), "a.txt"},
        {path("text.zip"), "a.txt"},
        {path("nope.zip"), "a.txt"},
        {zipPath, ""},
        {"", "a.txt"},
        {path(""), "a.txt"},
        {damaged, "d.bin"},
    };
    FileUtils* fu = FileUtils::getInstance();
    for (const Case& c : cases) {
        std::vector<unsigned char> out(4, 'x');
        EXPECT_FALSE(fu->getFileDataFromZip(c.archive, c.entry, out)) << c.archive << " : " << c.entry;
        EXPECT_TRUE(out.empty()) << c.archive << " : " << c.entry;
    }
}

TEST_F(FileUtilsTest, WritablePathIsCreatedUnderXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(writable, path("xdg") + "/lumeko/");
    EXPECT_TRUE(fs::is_directory(writable));

    FileUtils::getInstance()->setWritablePath(path("mine"));
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), path("mine") + "/");
    EXPECT_TRUE(fs::is_directory(path("mine")));
}

} // namespace
