// The PNGs books are made of are read straight into their pixels: every kind of PNG, and every
// broken one, comes out exactly as the general decoder makes it (the same pixels, or the same
// refusal), whether it takes the short way or not.
#include "engine/platform/PngReader.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t crc32Of(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
    put32(png, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32Of(body.data(), body.size()));
}

// The rows as a zlib stream of stored blocks (no compression needed to test a decoder).
Bytes zlibStored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

struct Kind {
    const char* name;
    int colorType;
    int depth;
    // Chunks between the header and the pixels.
    std::vector<std::pair<const char*, Bytes>> extra;
    // Whether the short way takes it.
    bool direct;
};

// A w x h PNG of the kind, every sample different from its neighbours.
Bytes pngOf(const Kind& kind, int w, int h) {
    const int channels = kind.colorType == 2 ? 3 : kind.colorType == 6 ? 4 : kind.colorType == 4 ? 2 : 1;
    const int bytesPerSample = kind.depth == 16 ? 2 : 1;
    Bytes raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(uint8_t(y % 5)); // every filter type
        for (int x = 0; x < w * channels * bytesPerSample; ++x)
            raw.push_back(uint8_t(x * 37 + y * 11 + (x * y) % 7));
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, uint32_t(w));
    put32(header, uint32_t(h));
    header.insert(header.end(), {uint8_t(kind.depth), uint8_t(kind.colorType), 0, 0, 0});
    chunk(png, "IHDR", header);
    for (const auto& [type, data] : kind.extra)
        chunk(png, type, data);
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", {});
    return png;
}

struct Decoded {
    bool ok = false;
    std::string failure;
    int width = 0, height = 0;
    bool alpha = false;
    Bytes pixels;
};

Decoded decode(const Bytes& png, bool direct) {
    PngReader::setEnabled(direct);
    Image image;
    Decoded d;
    d.ok = image.initWithImageData(png.data(), png.size());
    PngReader::setEnabled(true);
    d.failure = image.failure();
    d.width = image.getWidth();
    d.height = image.getHeight();
    d.alpha = image.hasAlpha();
    d.pixels.assign(image.getData(), image.getData() + image.getDataLen());
    return d;
}

void expectSame(const Bytes& png, bool direct) {
    const Decoded general = decode(png, false), shortWay = decode(png, true);
    PngReader::Picture picture;
    EXPECT_EQ(PngReader::readRGBA(png.data(), png.size(), picture), direct);
    EXPECT_EQ(shortWay.ok, general.ok);
    EXPECT_EQ(shortWay.failure, general.failure);
    EXPECT_EQ(shortWay.width, general.width);
    EXPECT_EQ(shortWay.height, general.height);
    EXPECT_EQ(shortWay.alpha, general.alpha);
    EXPECT_TRUE(shortWay.pixels == general.pixels) << "the pixels differ";
}

} // namespace

TEST(PngReader, EveryKindOfPngComesOutAsTheGeneralDecoderMakesIt) {
    Bytes pal256;
    for (int i = 0; i < 256; ++i)
        pal256.insert(pal256.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    const Kind kinds[] = {
        {"rgb", 2, 8, {}, true},
        {"rgba", 6, 8, {}, true},
        {"rgb with a gamma of 1", 2, 8, {{"gAMA", {0, 1, 0x86, 0xA0}}}, true},
        {"rgba marked sRGB", 6, 8, {{"sRGB", {0}}}, true},
        {"rgb with a transparent colour", 2, 8, {{"tRNS", {0, 37, 0, 48, 0, 85}}}, false},
        {"palette", 3, 8, {{"PLTE", pal256}}, false},
        {"palette with transparency", 3, 8, {{"PLTE", pal256}, {"tRNS", {0, 128, 255}}}, false},
        {"grey", 0, 8, {}, false},
        {"grey with alpha", 4, 8, {}, false},
        {"rgba of 16 bits", 6, 16, {}, false},
        {"rgb of 16 bits", 2, 16, {}, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{300, 260}})
            expectSame(pngOf(kind, w, h), kind.direct);
    }
}

TEST(PngReader, BrokenPngsAreRefusedInTheGeneralDecodersWords) {
    const Kind rgba = {"rgba", 6, 8, {}, true};
    const Bytes good = pngOf(rgba, 64, 48);
    Bytes badCrc = good;
    badCrc[badCrc.size() - 30] ^= 0x55; // inside the pixels: their chunk's checksum fails
    Bytes badHeaderCrc = good;
    badHeaderCrc[29] ^= 1;
    // The header claims more rows than the pixels hold.
    Bytes tooFewRows = pngOf(rgba, 64, 20);
    tooFewRows[16 + 7] = 48; // the header now claims 48 rows
    const uint32_t headerCrc = crc32Of(tooFewRows.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        tooFewRows[29 + size_t(i)] = uint8_t(headerCrc >> (24 - 8 * i));
    const std::pair<const char*, Bytes> cases[] = {
        {"pixels' checksum wrong", badCrc},
        {"header's checksum wrong", badHeaderCrc},
        {"cut inside the pixels", Bytes(good.begin(), good.begin() + long(good.size() / 2))},
        {"fewer rows than the header says", tooFewRows},
    };
    for (const auto& [name, png] : cases) {
        SCOPED_TRACE(name);
        expectSame(png, false);
    }
}

TEST(PngReader, TheSampleBooksPicturesComeOutAsTheGeneralDecoderMakesThem) {
    int read = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(LUMEKO_SOURCE_DIR) + "/books/sample/images")) {
        if (file.path().extension() != ".png") continue;
        SCOPED_TRACE(file.path().filename().string());
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(FileUtils::getInstance()->getFileData(file.path().string(), bytes));
        expectSame(Bytes(bytes.begin(), bytes.end()), true);
        ++read;
    }
    EXPECT_GT(read, 0);
}
