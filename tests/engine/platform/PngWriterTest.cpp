// Pictures written as PNG read back as exactly the pixels written, through every reader the player
// has (libpng row by row, the general decoder, the whole-stream reader), with every filter choice
// and level; and a write that fails leaves what was there before, and no partial file.
#include "engine/platform/PngWriter.h"

#include "DecodedPng.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/PngDeflateReader.h"
#include "engine/platform/PngReader.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;

// Flat areas, gradients, noise and edges (as a drawn page has), and alpha varying along the rows.
Bytes picture(int w, int h) {
    Bytes rgba(size_t(w) * size_t(h) * 4);
    uint32_t noise = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            const bool flat = x < w / 3;
            p[0] = flat ? 200 : uint8_t(x * 3 + y);
            p[1] = flat ? 120 : uint8_t(noise >> 24);
            p[2] = uint8_t(y * 255 / h);
            p[3] = uint8_t(x % 7 == 0 ? 0 : 255 - (x + y) % 256);
        }
    return rgba;
}

// The file reads back as the pixels written (alpha opaque where it was dropped) in every reader.
void expectReadsBack(const Bytes& png, const Bytes& rgba, int w, int h, bool keepAlpha) {
    Bytes expected = rgba;
    if (!keepAlpha)
        for (size_t i = 3; i < expected.size(); i += 4)
            expected[i] = 255;
    PngReader::Picture rows, whole;
    const bool rowsOk = PngReader::readRGBAWithLibpng(png.data(), png.size(), rows);
    const bool wholeOk = PngDeflateReader::readRGBA(png.data(), png.size(), whole);
    const std::pair<const char*, DecodedPng> reads[] = {
        {"libpng", fromPicture(rowsOk, rows)},
        {"whole-stream reader", fromPicture(wholeOk, whole)},
        {"general decoder", decodePng(png, false)},
    };
    for (const auto& [reader, read] : reads) {
        SCOPED_TRACE(reader);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.width, w);
        EXPECT_EQ(read.height, h);
        EXPECT_EQ(read.alpha, keepAlpha);
        EXPECT_TRUE(read.pixels == expected) << "the pixels differ";
    }
}

Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(PngWriter, EveryChoiceOfFiltersAndLevelReadsBackAsThePixelsWritten) {
    const std::pair<PngWriter::Filters, const char*> filters[] = {{PngWriter::Filters::Up, "up"},
                                                                  {PngWriter::Filters::Sub, "sub"},
                                                                  {PngWriter::Filters::Paeth, "paeth"},
                                                                  {PngWriter::Filters::Adaptive, "adaptive"}};
    for (auto [w, h] :
         {std::pair{1, 1}, std::pair{3, 2}, std::pair{1, 9}, std::pair{37, 23}, std::pair{301, 157}}) {
        const Bytes rgba = picture(w, h);
        // The slowest levels on the small pictures only.
        const std::vector<int> levels = w * h > 10000 ? std::vector<int>{1, 4} : std::vector<int>{1, 6, 12};
        for (const auto& [choice, name] : filters) {
            for (int level : levels) {
                for (bool keepAlpha : {false, true}) {
                    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", " + name + ", level " +
                                 std::to_string(level) + (keepAlpha ? ", RGBA" : ", RGB"));
                    PngWriter::Options options;
                    options.filters = choice;
                    options.level = level;
                    Bytes png;
                    std::string why;
                    ASSERT_TRUE(PngWriter::encode(rgba.data(), w, h, keepAlpha, png, why, options)) << why;
                    expectReadsBack(png, rgba, w, h, keepAlpha);
                }
            }
        }
    }
}

TEST(PngWriter, SavedPicturesReadBackAndReplaceTheOldFileWhole) {
    const std::string folder = scratchFolder("png_writer_saved");
    const std::string path = folder + "shot.png";
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1024, 768}, std::pair{5, 3}}) {
        for (bool isToRGB : {true, false}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + (isToRGB ? ", RGB" : ", RGBA"));
            const Bytes rgba = picture(w, h);
            Image image;
            ASSERT_TRUE(image.initWithRawData(rgba.data(), rgba.size(), w, h));
            ASSERT_TRUE(image.saveToFile(path, isToRGB));
            expectReadsBack(fileBytes(path), rgba, w, h, !isToRGB);
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"shot.png"})
                << "nothing else is left beside it";
        }
    }
}

TEST(PngWriter, AFailedWriteLeavesWhatWasThereAndNoPartialFile) {
    const std::string folder = scratchFolder("png_writer_failed");
    const Bytes rgba = picture(16, 8);
    std::string why;
    // A folder is in the way: the rename fails once the file is written.
    std::filesystem::create_directory(folder + "taken.png");
    std::filesystem::create_directory(folder + "taken.png/inside");
    EXPECT_FALSE(PngWriter::writeFile(rgba.data(), 16, 8, false, folder + "taken.png", why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder + "taken.png/inside"));
    // The folder does not exist.
    why.clear();
    EXPECT_FALSE(PngWriter::writeFile(rgba.data(), 16, 8, false, folder + "missing/shot.png", why));
    EXPECT_EQ(why, "No such file or directory");
    // Nothing to write: the good file stays as it was.
    ASSERT_TRUE(PngWriter::writeFile(rgba.data(), 16, 8, false, folder + "good.png", why));
    const Bytes good = fileBytes(folder + "good.png");
    EXPECT_FALSE(PngWriter::writeFile(rgba.data(), 0, 8, false, folder + "good.png", why));
    EXPECT_EQ(fileBytes(folder + "good.png"), good);
    std::vector<std::string> names = namesIn(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"good.png", "taken.png"}));
}
