/*
 * Pins down where the desktop host stores its data by default and how prepare() makes a folder
 * ready. Environment variables belong to the whole process, so each case sets them in a block of
 * its own and ScopedEnv puts them back at its end. The folders are really created, below a
 * temporary root that carries the process id.
 */
#include "hosts/desktop/StorageFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The text is copied because setenv may invalidate getenv's pointer. m_had tells a
        // variable that was unset from one that was empty.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(StorageFolder, DefaultFollowsTheUsersDataFolder) {
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(StorageFolder::defaultPath(), "/data/home/lumeko");
    }
    {
        // A relative XDG_DATA_HOME counts as unset, and HOME decides.
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/reader");
        EXPECT_EQ(StorageFolder::defaultPath(), "/home/reader/.local/share/lumeko");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/reader");
        EXPECT_EQ(StorageFolder::defaultPath(), "/home/reader/.local/share/lumeko");
    }
}

TEST(StorageFolder, PrepareCreatesThePicturesFolderAndAnswersWithoutSeparator) {
    fs::path root = fs::temp_directory_path() / ("lumeko-storage-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string path = (root / "deep" / "store").string() + "/";
    std::string error;
    ASSERT_TRUE(StorageFolder::prepare(path, error)) << error;
    EXPECT_EQ(path, (root / "deep" / "store").string());
    EXPECT_TRUE(fs::is_directory(root / "deep" / "store" / "LumekoBooksImages"));
    // A second time finds everything in place.
    ASSERT_TRUE(StorageFolder::prepare(path, error)) << error;

    {
        ScopedEnv data("XDG_DATA_HOME", (root / "xdg").c_str());
        // An empty path asks for the default folder, and prepare() writes the chosen one back.
        std::string byDefault;
        ASSERT_TRUE(StorageFolder::prepare(byDefault, error)) << error;
        EXPECT_EQ(byDefault, (root / "xdg" / "lumeko").string());
        EXPECT_TRUE(fs::is_directory(root / "xdg" / "lumeko" / "LumekoBooksImages"));
    }

    // A file where the folder should be.
    std::string blocked = (root / "file").string();
    { std::ofstream(blocked) << "x"; }
    // No folder can be made inside a plain file, and the error has to name the one that failed.
    EXPECT_FALSE(StorageFolder::prepare(blocked, error));
    EXPECT_NE(error.find("LumekoBooksImages"), std::string::npos) << error;
    fs::remove_all(root);
}
