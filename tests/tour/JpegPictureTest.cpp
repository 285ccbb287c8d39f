// JPEG pictures go through the general decoders, which lumeko-player binds only when a picture
// first needs them: a screenshot saved as JPEG, then played back as a book's picture, shows the
// page it was taken of, and neither run warns.
#include "PlayerRun.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kBookXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="2.0" width="1024" height="768" viewType="fit" orientation="landscape">
  <pages>
    <page pagenumber="0" type="normal">
      <layers>
        <layer>
          <objects>
            <object type="image" id="1" file="pictures/PICTURE" x="512" y="384" z="0" scale="1" opacity="1"/>
          </objects>
        </layer>
      </layers>
    </page>
  </pages>
</book>
)";

// A folder book `name` whose one page is the picture file `picture`.
std::string pictureBook(const fs::path& dir, const std::string& name, const fs::path& picture) {
    const fs::path book = dir / name;
    fs::create_directories(book / "pictures");
    std::string xml = kBookXml;
    xml.replace(xml.find("PICTURE"), 7, picture.filename().string());
    std::ofstream(book / "book.xml") << xml;
    fs::copy_file(picture, book / "pictures" / picture.filename());
    return book.string();
}

} // namespace

TEST(JpegPicture, AJpegThePlayerSavedPlaysBackAsThePageItWasTakenOf) {
    const fs::path dir = scratchFolder("jpeg-picture");
    const std::string png =
        pictureBook(dir, "png", fs::path(LUMEKO_SOURCE_DIR) / "books/sample/images/meadow.png");
    const PlayerRun saved =
        PlayerRun::play(png, "wait 0.1\nscreenshot meadow.png\nscreenshot meadow.jpg\n", dir.string());
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err.find("warning"), std::string::npos) << saved.err;
    ASSERT_TRUE(fs::exists(dir / "meadow.jpg"));

    const std::string jpeg = pictureBook(dir, "jpeg", dir / "meadow.jpg");
    const PlayerRun played = PlayerRun::play(jpeg, "wait 0.1\nscreenshot played.png\n", dir.string());
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err.find("warning"), std::string::npos) << played.err;
    Screenshot original, back;
    ASSERT_TRUE(original.load((dir / "meadow.png").string()));
    ASSERT_TRUE(back.load((dir / "played.png").string()));
    EXPECT_LT(back.differenceTo(original), 0.01) << "JPEG keeps the picture within its loss";
    EXPECT_FALSE(near(back.at(512, 100), back.at(512, 700))) << "the page is the picture, not a blank";
    fs::remove_all(dir);
}
