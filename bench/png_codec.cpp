// The PNG reader and writer beside libpng on the same 1024 x 768 pictures, in alternating rounds.
// Decode: the whole-stream reader beside libpng reading the same file row by row into RGBA; the
// argument picks the file: 0 the sample book's meadow background (RGB, flat colours, as the
// sample's art is), 1 a busy picture of gradients and noise written by libpng at its default
// setting (where inflating is most of the work).
// Encode: the first page of the sample book as drawn (the frame an exit screenshot writes): the
// writer, dropping the alpha of the RGBA frame as a screenshot does, beside libpng's simplified
// writer at its fast setting (what screenshots used) on the same pixels already packed as RGB (its
// best case), both into memory; the arguments are the writer's filter choice and deflate level,
// the first pair being the writer's own choice, with the file sizes beside the times.

#include "HeadlessView.h"
#include "SamplePage.h"
#include "SideBySide.h"
#include "Smoke.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/PngDeflateReader.h"
#include "engine/platform/PngReader.h"
#include "engine/platform/PngWriter.h"
#include "engine/render/ScreenCapture.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1024, kHeight = 768;

std::vector<unsigned char> sampleBackground() {
    std::vector<unsigned char> b;
    const std::string path = std::string(LUMEKO_SOURCE_DIR) + "/books/sample/images/meadow.png";
    if (!FileUtils::getInstance()->getFileData(path, b)) std::abort();
    return b;
}

std::vector<unsigned char> busyPicture() {
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = rgb.data() + (size_t(y) * kWidth + size_t(x)) * 3;
            p[0] = uint8_t(x / 4 + (noise >> 29));
            p[1] = uint8_t(y / 3 + ((noise >> 24) & 7));
            p[2] = uint8_t((x + y) / 7 + ((noise >> 20) & 15));
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) std::abort();
    std::vector<unsigned char> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) std::abort();
    out.resize(size);
    return out;
}

const std::vector<unsigned char>& pictureFile(int which) {
    static const std::vector<unsigned char> files[2] = {sampleBackground(), busyPicture()};
    return files[which];
}

// The sample book's first page, drawn and read back as an exit screenshot reads it.
const Image& renderedPage() {
    static const RefPtr<Image> frame = [] {
        openHeadlessView();
        static std::unique_ptr<BookProperties> properties = parseSampleBook();
        Book* book = BookFactory::bookWithProperties(properties.get());
        if (!book->getCurrentPage()) std::abort();
        Director::getInstance()->runWithScene(book->getCurrentPage()->getScene());
        for (int i = 0; i < 30 || !pageShown(); ++i)
            drawFrame();
        RefPtr<Image> image = ScreenCapture::captureFrame();
        if (!image || image->getWidth() != kWidth || image->getHeight() != kHeight) std::abort();
        return image;
    }();
    return *frame;
}

void reportRange(benchmark::State& state, const std::string& name, const std::vector<double>& seconds) {
    state.counters[name + "_ms"] = SideBySide::median(seconds) * 1000;
    state.counters[name + "_min_ms"] = SideBySide::percentile(seconds, 0) * 1000;
    state.counters[name + "_max_ms"] = SideBySide::percentile(seconds, 1) * 1000;
}

void BM_DecodeBesideLibpng(benchmark::State& state) {
    const std::vector<unsigned char>& file = pictureFile(int(state.range(0)));
    SideBySide times;
    for (auto _ : state) {
        times.addLowerBound(SideBySide::seconds([&] {
            PngReader::Picture p;
            if (!PngReader::readRGBAWithLibpng(file.data(), file.size(), p)) std::abort();
        }));
        times.addMeasured(SideBySide::seconds([&] {
            PngReader::Picture p;
            if (!PngDeflateReader::readRGBA(file.data(), file.size(), p)) std::abort();
        }));
    }
    reportRange(state, "decode", times.measured());
    reportRange(state, "libpng", times.lowerBound());
    state.counters["ratio_to_libpng"] =
        SideBySide::median(times.measured()) / SideBySide::median(times.lowerBound());
    state.counters["file_KiB"] = double(file.size()) / 1024;
}

size_t libpngEncode(const std::vector<uint8_t>& rgb, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;
    size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) std::abort();
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) std::abort();
    return size;
}

void BM_EncodeBesideLibpng(benchmark::State& state) {
    const Image& frame = renderedPage();
    const uint8_t* rgba = frame.getData();
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < frame.getDataLen(); i += 4)
        rgb.insert(rgb.end(), rgba + i, rgba + i + 3);
    PngWriter::Options options;
    options.filters = PngWriter::Filters(state.range(0));
    options.level = int(state.range(1));
    SideBySide times;
    size_t size = 0, libpngSize = 0;
    for (auto _ : state) {
        times.addLowerBound(SideBySide::seconds([&] { libpngSize = libpngEncode(rgb, kWidth, kHeight); }));
        times.addMeasured(SideBySide::seconds([&] {
            std::vector<uint8_t> png;
            std::string why;
            if (!PngWriter::encode(rgba, kWidth, kHeight, false, png, why, options)) std::abort();
            size = png.size();
        }));
    }
    reportRange(state, "encode", times.measured());
    reportRange(state, "libpng", times.lowerBound());
    state.counters["ratio_to_libpng"] =
        SideBySide::median(times.measured()) / SideBySide::median(times.lowerBound());
    state.counters["file_KiB"] = double(size) / 1024;
    state.counters["libpng_file_KiB"] = double(libpngSize) / 1024;
}

void encodeChoices(benchmark::internal::Benchmark* b) {
    const PngWriter::Options chosen;
    b->ArgNames({"filters", "level"});
    b->Args({int64_t(chosen.filters), chosen.level});
    if (Smoke::on()) return;
    for (PngWriter::Filters f : {PngWriter::Filters::Up, PngWriter::Filters::Sub, PngWriter::Filters::Paeth,
                                 PngWriter::Filters::Adaptive})
        for (int level : {1, 2, 4, 6, 9})
            b->Args({int64_t(f), level});
}

} // namespace

BENCHMARK(BM_DecodeBesideLibpng)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Smoke::rounds(60));
BENCHMARK(BM_EncodeBesideLibpng)
    ->Apply(encodeChoices)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Smoke::rounds(20));

BENCHMARK_MAIN();
