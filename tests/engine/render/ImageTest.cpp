// Decoding PNG / JPEG / TIFF bytes, saving, and refusing bad input without crashing.
#include "RenderFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace rendertest {

namespace {

// The process id keeps test processes that run at the same time from overwriting each other's
// files.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("lumeko_render_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// 8 x 4: left half red, right half blue; the last pixel half transparent.
RefPtr<Image> sampleImage() {
    std::vector<uint8_t> px(8 * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Four bytes a pixel in the order red, green, blue, alpha, rows without padding: pixel
            // (6, 1) starts at (8 + 6) * 4 = 56.
            uint8_t* p = &px[size_t(y * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    }
    // The very last byte is the alpha of pixel (7, 3), which the format test reads back to see
    // whether alpha survived.
    px[px.size() - 1] = 128;
    // Takes over the reference that new created. Retaining it once more would leak the image.
    auto image = RefPtr<Image>::adopt(new Image());
    EXPECT_TRUE(image->initWithRawData(px.data(), px.size(), 8, 4));
    return image;
}

// Low byte first, as the little-endian header of the TIFF below announces: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, uint16_t(v));
    put16(b, uint16_t(v >> 16));
}

// A baseline little-endian TIFF: uncompressed 8-bit RGB, one strip.
std::vector<uint8_t> makeTIFF(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> b = {'I', 'I', 42, 0};
    // The directory follows directly after this eight-byte header.
    put32(b, 8);
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // With nine entries of twelve bytes, bitsOffset is 8 + 2 + 108 + 4 = 122 and dataOffset is
    // 128. Adding an entry shifts both, so they are derived from the count.
    const uint32_t entries = 9, bitsOffset = 8 + 2 + entries * 12 + 4, dataOffset = bitsOffset + 6;
    // TIFF wants the entries sorted by ascending tag. The three bit depths take six bytes, too
    // many for the four-byte value field, so that entry holds an offset instead.
    const Entry table[entries] = {
        {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 3, bitsOffset},
        {259, 3, 1, 1},     {262, 3, 1, 2},      {273, 4, 1, dataOffset},
        {277, 3, 1, 3},     {278, 4, 1, height}, {279, 4, 1, uint32_t(rgb.size())},
    };
    put16(b, uint16_t(entries));
    for (const Entry& e : table) {
        put16(b, e.tag);
        put16(b, e.type);
        put32(b, e.count);
        // A single 16-bit value fills the first half of the four-byte field and is padded behind.
        if (e.type == 3 && e.count == 1) {
            put16(b, uint16_t(e.value));
            put16(b, 0);
        } else {
            put32(b, e.value);
        }
    }
    // A zero offset says that no further directory follows.
    put32(b, 0);
    for (int i = 0; i < 3; ++i)
        put16(b, 8);
    // The pixel count is not compared with the claimed size, which lets the tests build files that
    // promise more than they hold.
    b.insert(b.end(), rgb.begin(), rgb.end());
    return b;
}

// The same two halves as sampleImage, without the alpha.
std::vector<uint8_t> sampleTIFF() {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            rgb.push_back(x < 4 ? 255 : 0);
            rgb.push_back(0);
            rgb.push_back(x < 4 ? 0 : 255);
        }
    }
    return makeTIFF(8, 4, rgb);
}

// Encodes through saveToFile and reads the file back, so the inputs of the decoding tests come
// from the engine's own writer. The extension in the name picks the format and isToRGB drops the
// alpha.
std::vector<uint8_t> savedBytes(const std::string& name, bool isToRGB) {
    const std::string path = tempPath(name);
    EXPECT_TRUE(sampleImage()->saveToFile(path, isToRGB));
    std::vector<uint8_t> bytes = readBytes(path);
    std::remove(path.c_str());
    return bytes;
}

std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = savedBytes("claim.png", false);
    // PNG stores both sides with the high byte first: 100000 is written as 00 01 86 A0. The
    // chunk's checksum is left as it was, so the claim has to be refused before the checksum
    // matters.
    for (int i = 0; i < 4; ++i) {
        b[16 + i] = uint8_t(width >> (24 - 8 * i));
        b[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    return b;
}

// JPEG has 16 bits for a side, so 65535 is the largest claim, and the height stands before the
// width.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height) {
    // SOI, then a baseline frame header and nothing else.
    return {0xFF,
            0xD8,
            0xFF,
            0xC0,
            0x00,
            0x11,
            0x08,
            uint8_t(height >> 8),
            uint8_t(height),
            uint8_t(width >> 8),
            uint8_t(width),
            0x03,
            0x01,
            0x22,
            0x00,
            0x02,
            0x11,
            0x01,
            0x03,
            0x11,
            0x01};
}

} // namespace

TEST(ImageDecode, ReadsEachFormatFromItsBytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Image::Format format;
        // The largest difference allowed in a colour channel. JPEG is lossy and needs some room;
        // the other formats must come back exactly.
        int tolerance;
        bool alpha;
    };
    const Case cases[] = {
        {"png with alpha", savedBytes("a.png", false), Image::Format::PNG, 0, true},
        {"png without alpha", savedBytes("b.png", true), Image::Format::PNG, 0, false},
        {"jpeg", savedBytes("c.jpg", true), Image::Format::JPEG, 60, false},
        {"tiff", sampleTIFF(), Image::Format::TIFF, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), c.bytes.size()), c.format);
        int w = 0, h = 0;
        // The size is read from the header alone, without decoding, which is what the size limits
        // rely on.
        EXPECT_TRUE(Image::readHeaderSize(c.bytes.data(), c.bytes.size(), c.format, w, h));
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 4);
        Image image;
        ASSERT_TRUE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(image.getFormat(), c.format);
        EXPECT_EQ(image.getWidth(), 8);
        EXPECT_EQ(image.getHeight(), 4);
        // Pixels are held as four bytes each even when the file has no alpha.
        EXPECT_EQ(image.getDataLen(), 8u * 4u * 4u);
        // Both samples lie away from the colour border between x = 3 and x = 4, where JPEG would
        // blend red and blue.
        EXPECT_TRUE(colorNear(image.getPixel(1, 1), Color4B(255, 0, 0, 255), c.tolerance));
        EXPECT_TRUE(colorNear(image.getPixel(6, 1), Color4B(0, 0, 255, 255), c.tolerance));
        EXPECT_EQ(image.hasAlpha(), c.alpha);
        if (c.alpha) {
            EXPECT_EQ(image.getPixel(7, 3).a, 128);
        } else {
            // A file without alpha decodes as opaque, even at the pixel that was half transparent
            // before saving.
            EXPECT_EQ(image.getPixel(7, 3).a, 255);
        }
    }
}

TEST(ImageDecode, RefusesBadBytesWithAReason) {
    std::vector<uint8_t> png = savedBytes("bad.png", false);
    std::vector<uint8_t> corrupt = png;
    // The first 33 bytes are the 8-byte signature and the 25-byte header chunk. They stay intact,
    // so the failure comes from the chunks after them and not from the format or size check.
    for (size_t i = 33; i < corrupt.size(); ++i)
        corrupt[i] = uint8_t(i * 7);
    // The signature and header of an RGB picture, then a transparency chunk, then the file ends: the
    // decoder must stop at the end instead of reading the last chunk again and again.
    std::vector<uint8_t> endsAfterAChunk = savedBytes("rgb.png", true);
    endsAfterAChunk.resize(33);
    for (uint8_t b : {0x00, 0x00, 0x00, 0x06, 0x74, 0x52, 0x4E, 0x53, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03,
                      0xC9, 0x4B, 0xAB, 0xF5})
        endsAfterAChunk.push_back(b);
    // A chunk after the header claiming about a gigabyte in a file of a hundred bytes.
    std::vector<uint8_t> hugeChunk = savedBytes("huge.png", true);
    hugeChunk.resize(33);
    for (uint8_t b : {0x40, 0x00, 0x00, 0x00, 0x67, 0x67, 0x67, 0x67})
        hugeChunk.push_back(b);
    // Pads the file to 100 bytes, so some data follows the claimed length but far less than it
    // promises.
    hugeChunk.resize(100, 0x67);
    std::vector<uint8_t> tiffBadOffset = sampleTIFF();
    // Bytes 4 to 7 hold the directory offset, low byte first. It becomes 0xFFF0 = 65520, in a file
    // of 128 + 96 = 224 bytes.
    tiffBadOffset[4] = 0xF0;
    tiffBadOffset[5] = 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The budget counts four bytes a pixel: 4096 x 4096 takes exactly 64 MB and is the largest
    // square that fits. One more row adds 16384 bytes, which the message rounds up to 65 MB.
    const Case cases[] = {
        {"empty", {}, "no image data"},
        {"unknown format", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "neither PNG"},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 12), "truncated"},
        {"png cut after its header", std::vector<uint8_t>(png.begin(), png.begin() + 40), "does not decode"},
        {"png with garbage chunks", corrupt, "does not decode"},
        {"png ending after a transparency chunk", endsAfterAChunk, "does not decode"},
        {"png with a chunk longer than the file", hugeChunk, "runs past the end"},
        {"png claiming 100000 x 100000", pngClaiming(100000, 100000), "claims 100000 x 100000"},
        {"png claiming a zero width", pngClaiming(0, 4), "claims 0 x 4"},
        {"jpeg claiming 60000 x 60000", jpegClaiming(60000, 60000), "claims 60000 x 60000"},
        // Sides a texture may have, but more pixels than a picture may decode to.
        {"png claiming 8192 x 8192", pngClaiming(8192, 8192),
         "claims 8192 x 8192 pixels, 256 MB decoded; a picture may take at most 64 MB"},
        {"jpeg claiming one row more than 4096 x 4096", jpegClaiming(4096, 4097), "65 MB decoded"},
        {"jpeg without a frame header", {0xFF, 0xD8, 0xFF, 0xD9}, "truncated or malformed"},
        {"jpeg frame header cut short", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08}, "truncated or malformed"},
        {"tiff claiming 9000 x 9000", makeTIFF(9000, 9000, {1, 2, 3}), "claims 9000 x 9000"},
        {"tiff with its directory past the end", tiffBadOffset, "truncated or malformed"},
        {"tiff with pixels missing", makeTIFF(8, 4, {1, 2, 3}), "does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size(), "images/case.png"));
        EXPECT_TRUE(log.contains(c.reason)) << (log.lines.empty() ? "no log line" : log.lines.back());
        EXPECT_TRUE(log.contains("picture images/case.png: ")) << "the line names the picture";
        // The reason is kept in the image as well as logged, so a caller can report it later.
        EXPECT_NE(image.failure().find(c.reason), std::string::npos) << image.failure();
        // A refused picture leaves no partly decoded pixels behind.
        EXPECT_EQ(image.getDataLen(), 0u);
        // Off the GL thread the same line comes back instead of being logged.
        const size_t logged = log.lines.size();
        std::string why;
        Image elsewhere;
        // Decodes the same bytes again with the limit passed in, since a worker thread has no GL
        // context to ask.
        EXPECT_FALSE(elsewhere.decodeOffThread(c.bytes.data(), c.bytes.size(), "images/case.png",
                                               Image::maxTextureSize(), true, why));
        // The returned text lacks only the "Image: " prefix of the logged line, so the caller can
        // log it later on the right thread.
        EXPECT_EQ("Image: " + why, log.lines.back());
        // The unchanged count proves that the off-thread call wrote nothing to the log.
        EXPECT_EQ(log.lines.size(), logged);
    }
}

TEST(ImageDecode, MissingFilesAndUnsavableImagesFailWithALogLine) {
    LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageFile("/nonexistent/lumeko/picture.png"));
    EXPECT_TRUE(log.contains("/nonexistent/lumeko/picture.png"));
    // The cache answers a picture it cannot load with null, not with an empty texture.
    EXPECT_EQ(TextureCache::getInstance()->addImage("/nonexistent/lumeko/picture.png"), nullptr);

    // This image has never been loaded successfully, so there is nothing to write.
    EXPECT_FALSE(image.saveToFile(tempPath("empty.png")));
    EXPECT_TRUE(log.contains("no pixels"));
    // The format is chosen by the extension, and a .bmp name is refused even though the image
    // itself is valid.
    EXPECT_FALSE(sampleImage()->saveToFile(tempPath("picture.bmp")));
    EXPECT_TRUE(log.contains("neither PNG nor JPEG"));
    EXPECT_FALSE(sampleImage()->saveToFile("/nonexistent/lumeko/out.png"));

    EXPECT_FALSE(image.initWithRawData(nullptr, 0, 2, 2));
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, so this buffer is one short.
    std::vector<uint8_t> small(15);
    EXPECT_FALSE(image.initWithRawData(small.data(), small.size(), 2, 2));
    EXPECT_FALSE(image.initWithPixels(small, 2, 2));
    // A zero side is refused by itself, as no buffer could be too small for it.
    EXPECT_FALSE(image.initWithPixels(std::vector<uint8_t>(16), 0, 4));
    // Pixels taken over are those a copy would hold, the bytes past the picture left out.
    std::vector<uint8_t> larger(20);
    for (size_t i = 0; i < larger.size(); ++i)
        larger[i] = uint8_t(i * 9);
    Image copied;
    ASSERT_TRUE(copied.initWithRawData(larger.data(), larger.size(), 2, 2));
    ASSERT_TRUE(image.initWithPixels(larger, 2, 2));
    // Of the 20 bytes given, the 16 that belong to the picture are kept.
    ASSERT_EQ(image.getDataLen(), 16u);
    EXPECT_TRUE(std::equal(image.getData(), image.getData() + 16, copied.getData()));
    // The lookup above created the cache, so it is removed again for the tests that follow.
    TextureCache::destroyInstance();
}

TEST_F(RenderTest, ClaimedSizeIsCheckedAgainstTheContextsLimit) {
    const int limit = Image::maxTextureSize();
    // Read with a GL context current, so this is the limit of the device.
    EXPECT_GE(limit, 2048);
    // Only the width is one over the limit. At 16 rows the decoded size stays far below the
    // budget, so the refusal can only come from the side limit.
    std::vector<uint8_t> justOver = jpegClaiming(uint16_t(limit + 1), 16);
    LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageData(justOver.data(), justOver.size()));
    EXPECT_TRUE(log.contains("at most " + std::to_string(limit)));
}

// A GL context may allow textures of 16384 pixels a side; a small file claiming 16000 x 16000 is
// still refused from its header, before a gigabyte is decoded.
TEST_F(RenderTest, ClaimsWithinTheTextureLimitAreHeldToTheDecodedBudget) {
    // 16000 * 16000 * 4 is 1,024,000,000 bytes, many times the budget of 64 MB.
    std::vector<uint8_t> claim = jpegClaiming(16000, 16000);
    LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageData(claim.data(), claim.size(), "images/huge.jpg"));
    EXPECT_TRUE(log.contains("picture images/huge.jpg: JPEG claims 16000 x 16000 pixels"));
    // Nothing was stored for the refused picture.
    EXPECT_EQ(image.getDataLen(), 0u);
}

} // namespace rendertest
