/*
 * Checks how FileUtils resolves names and reads plain files and archive entries, and what it says
 * when it can't. Each test works in a scratch folder while a log sink gathers the messages in
 * m_log, so both the result and the stated reason can be checked. The archive tests build real zip
 * files and then damage, replace or list them. TearDown destroys the shared FileUtils, so neither
 * the resource directory nor an open archive carries over to the next test.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/platform/ArchiveReader.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using engine::ArchiveReader;
using engine::FileUtils;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = scratchFolder("fileutils");
        // The sink holds a pointer to this fixture, so it has to be taken out before the fixture
        // is destroyed; TearDown does that first.
        engine::setLogSink([this](const char* tag, const char* message) {
            m_log += std::string(tag) + ": " + message + "\n";
        });
    }
    void TearDown() override {
        engine::setLogSink({});
        FileUtils::destroyInstance();
        fs::remove_all(m_dir);
    }

    // Joins without a separator, so m_dir has to end in a slash. An empty name gives the folder
    // itself, which one of the tests uses as an archive path.
    std::string path(const std::string& name) const { return m_dir + name; }

    void writeFile(const std::string& name, const std::string& bytes) const {
        // Makes the parent folders too, so a name such as sub/data.bin can be written straight
        // away.
        fs::create_directories(fs::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::string makeZip(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns nothing.
        EXPECT_TRUE(writeZip(path(name), entries)) << name;
        return path(name);
    }

    std::string m_dir;
    std::string m_log;
};

// Takes the length from the vector, so zero bytes are kept and binary content can be compared.
std::string asString(const std::vector<unsigned char>& v) {
    return std::string(v.begin(), v.end());
}

TEST_F(FileUtilsTest, ResolvesRelativePathsAgainstResourceDirectory) {
    FileUtils* fu = FileUtils::getInstance();
    fu->setResourceDirectory("/books/title");
    // The slash is added when the directory is set, and names are then simply appended.
    EXPECT_EQ(fu->getResourceDirectory(), "/books/title/");
    EXPECT_EQ(fu->fullPathForFilename("images/a.png"), "/books/title/images/a.png");
    EXPECT_EQ(fu->fullPathForFilename("/abs/b.png"), "/abs/b.png");
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    // An empty directory stays empty and doesn't turn into a slash, so relative names are left
    // relative instead of pointing at the root.
    fu->setResourceDirectory("");
    EXPECT_EQ(fu->getResourceDirectory(), "");
    EXPECT_EQ(fu->fullPathForFilename("a.png"), "a.png");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndFailsOnMissingOnes) {
    // The length is given because the literal contains a zero byte; without it the string would
    // end after the first letter.
    std::string binary("a\0b\xff\n", 5);
    writeFile("sub/data.bin", binary);
    writeFile("empty.txt", "");
    FileUtils* fu = FileUtils::getInstance();
    fu->setResourceDirectory(m_dir);

    std::vector<unsigned char> out;
    ASSERT_TRUE(fu->getFileData("sub/data.bin", out));
    EXPECT_EQ(asString(out), binary);
    ASSERT_TRUE(fu->getFileData(path("sub/data.bin"), out));
    EXPECT_EQ(asString(out), binary);
    // An empty file is a success without bytes. Only the return value tells it from a failure,
    // since both leave the buffer empty.
    EXPECT_TRUE(fu->getFileData("empty.txt", out));
    EXPECT_TRUE(out.empty());

    // Filled beforehand, to show that a failed read clears the buffer instead of leaving old data
    // for the caller to use.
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
    // The pattern repeats every 251 bytes, a prime, so it never lines up with blocks of a power of
    // two. A block that was lost, repeated or swapped while reading would change the content.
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
    // Begins with the signature of a zip entry, so a look at the first four bytes isn't enough to
    // reject it.
    writeFile("corrupt.zip", "PK\x03\x04 this is not really an archive at all");
    writeFile("text.zip", "plain text");

    // A valid archive whose compressed data is damaged: flip bytes in the middle of the entry.
    std::string payload(5000, 'q');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 31 % 256);
    const std::string damaged = makeZip("damaged.zip", {{"d.bin", payload}});
    {
        // Opened for both reading and writing, because writing alone would empty the file. The
        // inner block closes the stream, so the damage is on disk before the archive is read.
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // The entry's fixed header of 30 bytes and its name of 5 end at byte 35. Offset 80 leaves
        // room for extra fields and falls in the data, so the entry is still found and fails only
        // when it is unpacked.
        f.seekp(80);
        f.write("\x00\x00\x00\x00\x00\x00\x00\x00", 8);
    }

    // Covers an entry that is absent or differs only in case, archives that are broken, missing or
    // unnamed, a folder given as the archive, and the damaged data. All of them have to end in the
    // same way for the caller.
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

TEST_F(FileUtilsTest, WhatIsThereButIsNoRegularFileIsSaidToBeSo) {
    fs::create_directories(path("folder.png"));
    ASSERT_EQ(::mkfifo(path("fifo.png").c_str(), 0600), 0);
    // The link leads to a folder, so it is judged by its target and not by being a link.
    fs::create_symlink(path("folder.png"), path("link-to-folder.png"));
    struct Case {
        std::string path;
        const char* said;
    };
    const Case cases[] = {
        {path("folder.png"), "not a regular file"},
        // Read without waiting for a writer that never comes.
        {path("fifo.png"), "not a regular file"},
        {path("link-to-folder.png"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {path("missing.png"), "file not found"},
        {path("missing/deeper.png"), "file not found"},
    };
    FileUtils* fu = FileUtils::getInstance();
    for (const Case& c : cases) {
        // Emptied for each case, so that a message from an earlier path can't satisfy the check.
        m_log.clear();
        std::vector<unsigned char> out(3, 'x');
        EXPECT_FALSE(fu->getFileData(c.path, out)) << c.path;
        EXPECT_TRUE(out.empty()) << c.path;
        // Looks for the reason and the full path together, so the message has to name the very
        // file that was asked for.
        EXPECT_NE(m_log.find(std::string(c.said) + ": " + c.path), std::string::npos) << m_log;
    }

    // The same in an archive: a folder entry and a symbolic link stored as one.
    ASSERT_TRUE(runIn(
        m_dir, "mkdir -p book/images && echo secret > secret && ln -s ../../secret book/images/away.png "
               "&& zip -qry links.zip book"));
    // The -y option makes zip store the link itself and not the content it points to. Its target
    // lies outside the packed folder, and reading the entry must not yield that file.
    const std::string links = path("links.zip");
    for (const char* entry : {"book/images/", "book/images/away.png"}) {
        m_log.clear();
        std::vector<unsigned char> out;
        EXPECT_FALSE(fu->getFileDataFromZip(links, entry, out)) << entry;
        EXPECT_NE(m_log.find("not a regular file"), std::string::npos) << m_log;
        // Both entries are in the archive, so calling them missing would be misleading.
        EXPECT_EQ(m_log.find("not found"), std::string::npos) << m_log;
    }
}

TEST_F(FileUtilsTest, AnArchiveIsOpenedOnceForAllItsEntriesAndAgainWhenItIsReplaced) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 50; ++i)
        entries.emplace_back("book/" + std::to_string(i), "first " + std::to_string(i));
    const std::string zipPath = makeZip("book.zip", entries);
    FileUtils* fu = FileUtils::getInstance();
    // The counter runs on for the whole process, so the test compares differences and not totals.
    const uint64_t before = ArchiveReader::openCount();
    std::vector<unsigned char> out;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(fu->getFileDataFromZip(zipPath, "book/" + std::to_string(i), out));
        EXPECT_EQ(asString(out), "first " + std::to_string(i));
    }
    // Fifty reads through one opening: the archive stays open between calls.
    EXPECT_EQ(ArchiveReader::openCount() - before, 1u);

    // The archive of the same name written anew (as a book downloaded again would be).
    makeZip("book.zip", {{"book/0", "second"}});
    // Nothing tells FileUtils about the new file; it has to notice the change itself on the next
    // read.
    ASSERT_TRUE(fu->getFileDataFromZip(zipPath, "book/0", out));
    EXPECT_EQ(asString(out), "second");
    // This entry was only in the old archive, so finding it would mean that the old list was still
    // in use.
    EXPECT_FALSE(fu->getFileDataFromZip(zipPath, "book/1", out));
    // One more opening for the replaced file. The failed lookup didn't cause another.
    EXPECT_EQ(ArchiveReader::openCount() - before, 2u);
}

TEST_F(FileUtilsTest, AnOpenArchiveListsItsEntries) {
    const std::string zipPath =
        makeZip("list.zip", {{"book.xml", "<book/>"}, {"book/", ""}, {"book/a.png", "a"}});
    engine::RefPtr<ArchiveReader> archive = FileUtils::getInstance()->openArchive(zipPath);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->entryCount(), 3u);
    EXPECT_EQ(archive->entryName(0), "book.xml");
    EXPECT_EQ(archive->entryName(1), "book/");
    EXPECT_EQ(archive->entryName(2), "book/a.png");
    // One past the last entry: an index out of range gives an empty name.
    EXPECT_EQ(archive->entryName(3), "");
    EXPECT_TRUE(archive->hasEntry("book/a.png"));
    EXPECT_TRUE(archive->hasEntry("book/"));
    // Names are matched whole, so the folder entry is found only with its closing slash.
    EXPECT_FALSE(archive->hasEntry("book"));
    EXPECT_FALSE(archive->hasEntry(""));
    EXPECT_EQ(FileUtils::getInstance()->openArchive(path("missing.zip")), nullptr);
    EXPECT_NE(m_log.find("cannot open the archive " + path("missing.zip")), std::string::npos) << m_log;
}

TEST_F(FileUtilsTest, WritablePathIsCreatedUnderXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // A copy, as the call that changes the variable may invalidate the pointer from getenv.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    // The environment is put back before anything is checked, so a failure below can't affect
    // other tests. A variable that wasn't set is removed again, because being set to an empty text
    // isn't the same.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(writable, path("xdg") + "/lumeko/");
    EXPECT_TRUE(fs::is_directory(writable));

    // A path set by hand is treated like the default one: the folder is created and the closing
    // slash added.
    FileUtils::getInstance()->setWritablePath(path("mine"));
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), path("mine") + "/");
    EXPECT_TRUE(fs::is_directory(path("mine")));
}

} // namespace
