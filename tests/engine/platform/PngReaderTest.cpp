// The PNGs books are made of are read straight into their pixels: every kind of PNG, and every
// broken one, comes out exactly as the general decoder makes it (the same pixels, or the same
// refusal), whether it takes a short way or not. Of the two short ways, the whole-stream reader
// takes only data that reads exactly and leaves the rest to the row-by-row one.
#include "engine/platform/PngReader.h"

#include "DecodedPng.h"
#include "engine/platform/PngDeflateReader.h"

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
    // Whether the whole-stream reader takes it, and whether the row-by-row one does.
    bool whole;
    bool rowByRow;
};

// How the rows of a made-up PNG are laid out.
struct Layout {
    // The rows' filter types in turn; none given, every type in turn.
    Bytes filters;
    // The zlib stream cut into pixel chunks of this many bytes (0: one chunk).
    size_t chunkBytes = 0;
    // Rows more or fewer than the header claims.
    int extraRows = 0;
    // Bytes after the end of the zlib stream, in the last pixel chunk.
    Bytes trailing;
    // The bytes of the rows are taken modulo this (a palette's size, with no filter).
    int sampleRange = 256;

    Layout& withFilters(Bytes f) {
        filters = std::move(f);
        return *this;
    }
    Layout& inChunksOf(size_t bytes) {
        chunkBytes = bytes;
        return *this;
    }
    Layout& withExtraRows(int rows) {
        extraRows = rows;
        return *this;
    }
    Layout& withTrailing(Bytes bytes) {
        trailing = std::move(bytes);
        return *this;
    }
    // Unfiltered, so that the samples stay in the range.
    Layout& withSampleRange(int range) {
        filters = {0};
        sampleRange = range;
        return *this;
    }
};

// A w x h PNG of the kind; the samples vary irregularly, so that every branch of each filter's
// predictor is taken.
Bytes pngOf(const Kind& kind, int w, int h, const Layout& layout = {}) {
    const int channels = kind.colorType == 2 ? 3 : kind.colorType == 6 ? 4 : kind.colorType == 4 ? 2 : 1;
    const int bytesPerSample = kind.depth == 16 ? 2 : 1;
    Bytes raw;
    for (int y = 0; y < h + layout.extraRows; ++y) {
        raw.push_back(layout.filters.empty() ? uint8_t(y % 5)
                                             : layout.filters[size_t(y) % layout.filters.size()]);
        for (int x = 0; x < w * channels * bytesPerSample; ++x) {
            const uint32_t noise = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u);
            raw.push_back(uint8_t(int(x * 37 + y * 11 + (noise >> 27)) % layout.sampleRange));
        }
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, uint32_t(w));
    put32(header, uint32_t(h));
    header.insert(header.end(), {uint8_t(kind.depth), uint8_t(kind.colorType), 0, 0, 0});
    chunk(png, "IHDR", header);
    for (const auto& [type, data] : kind.extra)
        chunk(png, type, data);
    Bytes stream = zlibStored(raw);
    stream.insert(stream.end(), layout.trailing.begin(), layout.trailing.end());
    const size_t step = layout.chunkBytes ? layout.chunkBytes : stream.size();
    for (size_t at = 0; at < stream.size(); at += step)
        chunk(png, "IDAT",
              Bytes(stream.begin() + long(at), stream.begin() + long(std::min(at + step, stream.size()))));
    chunk(png, "IEND", {});
    return png;
}

void expectPicture(const PngReader::Picture& picture, const DecodedPng& general, const char* way) {
    SCOPED_TRACE(way);
    EXPECT_TRUE(general.ok);
    EXPECT_EQ(picture.width, general.width);
    EXPECT_EQ(picture.height, general.height);
    EXPECT_EQ(picture.hasAlpha, general.alpha);
    EXPECT_TRUE(picture.pixels == general.pixels) << "the pixels differ";
}

enum class Takes { No, Yes, Either };

// The picture decoded with and without the short ways is the same; each short way takes the data
// or not as expected, and what it takes it reads as the general decoder does.
void expectSame(const Bytes& png, Takes whole, Takes rowByRow) {
    const DecodedPng general = decodePng(png, false), shortWay = decodePng(png, true);
    EXPECT_EQ(shortWay.ok, general.ok);
    EXPECT_EQ(shortWay.failure, general.failure);
    EXPECT_EQ(shortWay.width, general.width);
    EXPECT_EQ(shortWay.height, general.height);
    EXPECT_EQ(shortWay.alpha, general.alpha);
    EXPECT_TRUE(shortWay.pixels == general.pixels) << "the pixels differ";
    PngReader::Picture wholePicture, rowsPicture;
    const bool wholeTook = PngDeflateReader::readRGBA(png.data(), png.size(), wholePicture);
    const bool rowsTook = PngReader::readRGBAWithLibpng(png.data(), png.size(), rowsPicture);
    if (whole != Takes::Either) {
        EXPECT_EQ(wholeTook, whole == Takes::Yes) << "whole-stream reader";
    }
    if (rowByRow != Takes::Either) {
        EXPECT_EQ(rowsTook, rowByRow == Takes::Yes) << "row-by-row reader";
    }
    if (wholeTook) expectPicture(wholePicture, general, "whole-stream reader");
    if (rowsTook) expectPicture(rowsPicture, general, "row-by-row reader");
}

Takes takes(bool yes) {
    return yes ? Takes::Yes : Takes::No;
}

void expectSame(const Bytes& png, const Kind& kind) {
    expectSame(png, takes(kind.whole), takes(kind.rowByRow));
}

} // namespace

TEST(PngReader, EveryKindOfPngComesOutAsTheGeneralDecoderMakesIt) {
    Bytes pal256;
    for (int i = 0; i < 256; ++i)
        pal256.insert(pal256.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    const Kind kinds[] = {
        {"rgb", 2, 8, {}, true, true},
        {"rgba", 6, 8, {}, true, true},
        {"rgb with a gamma of 1", 2, 8, {{"gAMA", {0, 1, 0x86, 0xA0}}}, true, true},
        {"rgba marked sRGB", 6, 8, {{"sRGB", {0}}}, true, true},
        {"rgb with a suggested palette", 2, 8, {{"PLTE", pal256}}, true, true},
        {"rgb with a transparent colour", 2, 8, {{"tRNS", {0, 37, 0, 48, 0, 85}}}, false, false},
        {"palette", 3, 8, {{"PLTE", pal256}}, true, false},
        {"palette with transparency", 3, 8, {{"PLTE", pal256}, {"tRNS", {0, 128, 255}}}, false, false},
        {"grey", 0, 8, {}, true, false},
        {"grey with a gamma", 0, 8, {{"gAMA", {0, 0, 0xB1, 0x8F}}}, true, false},
        {"grey with alpha", 4, 8, {}, true, false},
        {"grey with a transparent grey", 0, 8, {{"tRNS", {0, 37}}}, false, false},
        {"rgba of 16 bits", 6, 16, {}, false, false},
        {"rgb of 16 bits", 2, 16, {}, false, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (auto [w, h] :
             {std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 7}, std::pair{37, 23}, std::pair{300, 260}})
            expectSame(pngOf(kind, w, h), kind);
    }
}

TEST(PngReader, EveryFilterAndEveryWayOfCuttingThePixelDataReadsTheSame) {
    const Kind kinds[] = {{"rgb", 2, 8, {}, true, true},
                          {"rgba", 6, 8, {}, true, true},
                          {"grey with alpha", 4, 8, {}, true, false}};
    const std::pair<const char*, Layout> layouts[] = {
        {"no filter", Layout().withFilters({0})},
        {"left", Layout().withFilters({1})},
        {"above", Layout().withFilters({2})},
        {"average", Layout().withFilters({3})},
        {"nearest of three", Layout().withFilters({4})},
        {"filters in an odd order", Layout().withFilters({4, 4, 1, 3, 0, 2, 3})},
        {"a chunk for every 7 bytes", Layout().inChunksOf(7)},
        {"a chunk for every byte", Layout().inChunksOf(1)},
    };
    for (const Kind& kind : kinds) {
        for (const auto& [name, layout] : layouts) {
            SCOPED_TRACE(std::string(kind.name) + ", " + name);
            for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{129, 33}})
                expectSame(pngOf(kind, w, h, layout), kind);
        }
    }
}

// The header rewritten to claim another size, its checksum made right.
Bytes claiming(Bytes png, uint32_t width, uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
        png[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
    }
    const uint32_t headerCrc = crc32Of(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + size_t(i)] = uint8_t(headerCrc >> (24 - 8 * i));
    return png;
}

// `extra` inserted as a chunk at byte `at` (a chunk boundary).
Bytes inserting(const Bytes& png, size_t at, const char* type, const Bytes& extra) {
    Bytes inserted;
    chunk(inserted, type, extra);
    Bytes out(png.begin(), png.begin() + long(at));
    out.insert(out.end(), inserted.begin(), inserted.end());
    out.insert(out.end(), png.begin() + long(at), png.end());
    return out;
}

TEST(PngReader, BrokenPngsAreRefusedInTheGeneralDecodersWords) {
    const Kind rgba = {"rgba", 6, 8, {}, true, true};
    const Bytes good = pngOf(rgba, 64, 48);
    Bytes badCrc = good;
    badCrc[badCrc.size() - 30] ^= 0x55; // inside the pixels: their chunk's checksum fails
    Bytes badHeaderCrc = good;
    badHeaderCrc[29] ^= 1;
    // After the header (8 + 25 bytes), a text chunk whose checksum is wrong.
    Bytes badTextCrc = inserting(good, 33, "tEXt", {'a', 0, 'b'});
    badTextCrc[33 + 8 + 3] ^= 1;
    Bytes pal16;
    for (int i = 0; i < 16; ++i)
        pal16.insert(pal16.end(), {uint8_t(i * 16), uint8_t(i), uint8_t(255 - i)});
    const Kind palette16 = {"palette", 3, 8, {{"PLTE", pal16}}, true, false};
    const Kind noPalette = {"palette", 3, 8, {}, false, false};
    const Kind unknownCritical = {"rgba", 6, 8, {{"CRIT", {1, 2}}}, false, false};
    const Kind twoHeaders = {"rgba", 6,    8, {{"IHDR", Bytes(good.begin() + 16, good.begin() + 29)}},
                             false,  false};
    struct Case {
        const char* name;
        Bytes png;
        // Whether the row-by-row reader takes it is libpng's to say.
        Takes rowByRow;
    };
    const Case cases[] = {
        {"pixels' checksum wrong", badCrc, Takes::No},
        {"header's checksum wrong", badHeaderCrc, Takes::No},
        {"a text chunk's checksum wrong", badTextCrc, Takes::Either},
        {"cut inside the pixels", Bytes(good.begin(), good.begin() + long(good.size() / 2)), Takes::No},
        {"no end chunk", Bytes(good.begin(), good.end() - 12), Takes::No},
        {"fewer rows than the header says", claiming(pngOf(rgba, 64, 20), 64, 48), Takes::No},
        {"more rows than the header says", pngOf(rgba, 64, 20, Layout().withExtraRows(3)), Takes::Either},
        {"a narrower picture than the header says", claiming(pngOf(rgba, 60, 48), 64, 48), Takes::Either},
        {"a wider picture than the header says", claiming(pngOf(rgba, 64, 48), 60, 48), Takes::Either},
        {"bytes after the pixel stream", pngOf(rgba, 64, 20, Layout().withTrailing({1, 2, 3, 4})),
         Takes::Either},
        {"an unknown filter", pngOf(rgba, 64, 20, Layout().withFilters({0, 2, 5})), Takes::No},
        {"no width", claiming(good, 0, 48), Takes::No},
        {"no height", claiming(good, 64, 0), Takes::No},
        {"sides of millions", claiming(good, 3000000, 1), Takes::No},
        {"pixel chunks with another chunk between",
         inserting(pngOf(rgba, 64, 48, Layout().inChunksOf(100)), 33 + 112, "tEXt", {'a', 0, 'b'}),
         Takes::Either},
        {"palette indices past the palette", pngOf(palette16, 40, 10), Takes::No},
        {"palette indices without a palette", pngOf(noPalette, 40, 10, Layout().withSampleRange(16)),
         Takes::No},
        {"an unknown chunk that must be understood", pngOf(unknownCritical, 40, 10), Takes::No},
        {"two headers", pngOf(twoHeaders, 64, 48), Takes::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSame(c.png, Takes::No, c.rowByRow);
    }
    // A palette whose indices stay inside it reads the short way.
    expectSame(pngOf(palette16, 40, 10, Layout().withSampleRange(16)), palette16);
}

TEST(PngReader, TheSampleBooksPicturesComeOutAsTheGeneralDecoderMakesThem) {
    int read = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(LUMEKO_SOURCE_DIR) + "/books/sample/images")) {
        if (file.path().extension() != ".png") continue;
        SCOPED_TRACE(file.path().filename().string());
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(FileUtils::getInstance()->getFileData(file.path().string(), bytes));
        expectSame(Bytes(bytes.begin(), bytes.end()), Takes::Yes, Takes::Yes);
        ++read;
    }
    EXPECT_GT(read, 0);
}
