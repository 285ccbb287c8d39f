// Opening a book in a zip of 300,000 entries and reading its document and pictures: once through
// the book's storage, which opens the archive once and keeps it, beside the same reads each opening
// the archive afresh (every read scans the whole directory again), and beside one bare opening of
// the archive, the lower bound of any reader of it.

#include "engine/base/Log.h"
#include "engine/platform/ArchiveReader.h"
#include "engine/platform/FileUtils.h"
#include "player/book/BookStorage.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFillerEntries = 300000;
// What a first page reads: its document and a handful of pictures.
constexpr int kPictures = 8;

std::string pictureName(int i) {
    return "images/p" + std::to_string(i) + ".png";
}

// Writes the archive once per process, in a folder under the build tree; its path.
const std::string& bookArchive() {
    static const std::string path = [] {
        const std::filesystem::path folder = std::filesystem::path(LUMEKO_BINARY_DIR) / "bench-scratch" /
                                             ("archive-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string archivePath = (folder / "title.zip").string();
        int error = 0;
        zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        static const char document[] = "<book version=\"2\"><pages/></book>";
        static const char picture[] = "not decoded here";
        zip_file_add(archive, "book/book.xml", zip_source_buffer(archive, document, sizeof document - 1, 0),
                     0);
        for (int i = 0; i < kPictures; ++i)
            zip_file_add(archive, ("book/" + pictureName(i)).c_str(),
                         zip_source_buffer(archive, picture, sizeof picture - 1, 0), 0);
        for (int i = 0; i < kFillerEntries; ++i)
            zip_file_add(archive, ("book/sounds/filler" + std::to_string(i)).c_str(),
                         zip_source_buffer(archive, nullptr, 0, 0), 0);
        zip_close(archive);
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(bookArchive()).parent_path()); });
        return archivePath;
    }();
    return path;
}

void quietLog() {
    engine::setLogSink([](const char*, const char*) {});
}

// The player's way: find the book, read book.xml and the pictures through its storage.
void BM_BookKeepsItsArchiveOpen(benchmark::State& state) {
    quietLog();
    const std::string archive = bookArchive();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<unsigned char> bytes;
    for (auto _ : state) {
        files->closeArchives();
        const BookStorage book = BookStorage::locate(archive);
        bool read = book.readDocument(bytes);
        for (int i = 0; i < kPictures; ++i)
            read = BookStorage(book.kind(), book.bookPath()).readFile(book.fullPath(pictureName(i)), bytes) &&
                   read;
        if (!read) state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    files->closeArchives();
}
BENCHMARK(BM_BookKeepsItsArchiveOpen)->Unit(benchmark::kMillisecond);

// The same reads, each opening the archive anew.
void BM_EveryReadReopensTheArchive(benchmark::State& state) {
    quietLog();
    const std::string archive = bookArchive();
    std::vector<std::string> entries = {"book/book.xml"};
    for (int i = 0; i < kPictures; ++i)
        entries.push_back("book/" + pictureName(i));
    std::vector<unsigned char> bytes;
    std::string error;
    for (auto _ : state) {
        bool read = true;
        for (const std::string& entry : entries) {
            engine::RefPtr<engine::ArchiveReader> reader = engine::ArchiveReader::open(archive, error);
            read = reader && reader->read(entry, bytes, error) && read;
        }
        if (!read) state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EveryReadReopensTheArchive)->Unit(benchmark::kMillisecond);

// The lower bound: one opening, which reads the archive's directory.
void BM_OneOpeningOfTheArchive(benchmark::State& state) {
    quietLog();
    const std::string archive = bookArchive();
    std::string error;
    for (auto _ : state) {
        engine::RefPtr<engine::ArchiveReader> reader = engine::ArchiveReader::open(archive, error);
        if (!reader) state.SkipWithError("the archive does not open");
        benchmark::DoNotOptimize(reader.get());
    }
}
BENCHMARK(BM_OneOpeningOfTheArchive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
