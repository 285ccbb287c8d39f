// A text in a font that comes with the book, played headless from a folder, a zip file and an
// expansion file: the same pixels from each, and not those of the fallback font; a font in the
// archive that is no font gives the fallback font and a warning naming the font and the book.
#include "PlayerRun.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Fonts of the system that draw differently: the book's own font and the player's fallback font.
constexpr const char* kSerifFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr const char* kBookXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="2.0" width="1024" height="768" viewType="fit" orientation="landscape">
  <pages>
    <page pagenumber="0" type="normal">
      <layers>
        <layer>
          <objects>
            <object type="image" id="1" file="pictures/backdrop.png" x="512" y="384" z="0" scale="1" opacity="1"/>
            <object type="text" id="2" x="512" y="300" z="1" scale="1" opacity="1" originWidth="900" originHeight="200"
                    fontname="fonts/Story.ttf" fontsize="64" alignment="center" text="Grumpy wizards make toxic brew"/>
          </objects>
        </layer>
      </layers>
    </page>
  </pages>
</book>
)";

class BookFont : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = scratchFolder(std::string("book-font-") + info->name());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_dir);
    }

    // A folder book `name` whose text is drawn in a copy of `fontFile` (or in these bytes).
    std::string folderBook(const std::string& name, const std::string& fontFile,
                           const std::string& fontBytes = "") const {
        const fs::path book = m_dir / name;
        fs::create_directories(book / "fonts");
        fs::create_directories(book / "pictures");
        std::ofstream(book / "book.xml") << kBookXml;
        fs::copy_file(fs::path(LUMEKO_SOURCE_DIR) / "tests/books/pictures/backdrop.png",
                      book / "pictures/backdrop.png");
        if (fontFile.empty())
            std::ofstream(book / "fonts/Story.ttf", std::ios::binary) << fontBytes;
        else
            fs::copy_file(fontFile, book / "fonts/Story.ttf");
        return book.string();
    }

    // The folder book's files in an archive, under `inner` ("" for the archive's root).
    std::string archive(const std::string& folder, const std::string& name, const std::string& inner) const {
        const fs::path staging = m_dir / ("staging-" + name);
        const fs::path target = inner.empty() ? staging : staging / inner;
        fs::create_directories(target);
        fs::copy(folder, target, fs::copy_options::recursive);
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(runIn(staging.string(), "zip -qr '" + path + "' ."));
        fs::remove_all(staging);
        return path;
    }

    // The screenshot of the book's page, as `name`.png.
    Screenshot shot(const std::string& book, const std::string& name, PlayerRun* run = nullptr) const {
        PlayerRun played =
            PlayerRun::play(book, "wait 0.1\nscreenshot " + name + ".png\n", m_dir.string(), {});
        EXPECT_EQ(played.status, 0) << played.err;
        Screenshot s;
        EXPECT_TRUE(s.load((m_dir / (name + ".png")).string())) << name;
        if (run) *run = std::move(played);
        return s;
    }

    fs::path m_dir;
};

} // namespace

TEST_F(BookFont, AFontInsideAnArchiveDrawsAsTheSameFontInAFolder) {
    const std::string folder = folderBook("folder", kSerifFile);
    const Screenshot fromFolder = shot(folder, "folder");
    const Screenshot fallback = shot(folderBook("fallback", kFallbackFile), "fallback");
    ASSERT_GT(fromFolder.differingPixels(fallback), 1000) << "the book's font must not be the fallback font";

    struct Case {
        const char* name;
        std::string book;
    };
    const Case cases[] = {
        {"zip", archive(folder, "title.zip", "")},
        {"zip-folder", archive(folder, "nested.zip", "title")},
        {"obb", archive(folder, "main.1.org.example.obb", "book")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRun run;
        const Screenshot s = shot(c.book, c.name, &run);
        EXPECT_EQ(s.differingPixels(fromFolder), 0);
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    }
}

TEST_F(BookFont, ABrokenFontInsideAnArchiveGivesTheFallbackFontAndAWarning) {
    const Screenshot fallback = shot(folderBook("fallback", kFallbackFile), "fallback");
    const std::string book = archive(folderBook("broken", "", "not a font"), "broken.zip", "");
    PlayerRun run;
    const Screenshot s = shot(book, "broken", &run);
    EXPECT_EQ(s.differingPixels(fallback), 0);
    EXPECT_NE(run.err.find("warning: font fonts/Story.ttf of the book " + book + "/ does not open ("),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the text is drawn in the fallback font"), std::string::npos) << run.err;
}
