/*
 * Produces the files that tests work on: plain pictures, a silent sound, zip archives, scratch
 * folders and copies of the fixture books, and runs shell commands in a folder. The writers and
 * the command runner answer with a bool, so a test can assert on them directly. The folder
 * functions return paths and let filesystem errors out as exceptions.
 */
#include "TestFiles.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace engine;

bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Widening the width first keeps the product out of int arithmetic; each pixel takes 4 bytes.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    RefPtr<Image> image = makeRef<Image>();
    if (!image->initWithRawData(pixels.data(), pixels.size(), width, height)) return false;
    return image->saveToFile(path, false);
}

bool writeWav(const std::string& path) {
    // A tenth of a second of 16-bit mono: 8820 data bytes, so the RIFF size below is 8856.
    const uint32_t samples = 4410, rate = 44100, dataBytes = samples * 2;
    std::vector<uint8_t> bytes(44 + dataBytes, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, dataBytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failing close counts as failure too,
    // since buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && written;
}

bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    // An archive already at this path is replaced, not added to.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    bool added = true;
    for (const auto& [name, contents] : entries) {
        // A name ending in a slash becomes a folder entry, and its contents are ignored.
        if (!name.empty() && name.back() == '/') {
            added = added && zip_dir_add(archive, name.c_str(), 0) >= 0;
            continue;
        }
        // The archive copies the bytes when it is closed; until then they must stay where they are.
        zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            // The archive takes over the source only when adding succeeds; otherwise it is still
            // ours to free.
            if (source) zip_source_free(source);
            added = false;
        }
    }
    if (!added) {
        // Drops the archive without writing anything to the path.
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

std::string scratchFolder(const std::string& name) {
    std::filesystem::path dir =
        std::filesystem::path(LUMEKO_BINARY_DIR) / "test-scratch" / (name + "-" + std::to_string(::getpid()));
    // Starts empty even if an earlier process with the same id left a folder behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

std::string stageFixtureBook(const std::string& name, const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path books = fs::path(LUMEKO_SOURCE_DIR) / "tests" / "books";
    const fs::path book = fs::path(folder) / name;
    fs::remove_all(book);
    fs::create_directories(book);
    // Since the target folder exists, the fixture's contents land directly in it.
    fs::copy(books / name, book, fs::copy_options::recursive);
    // The folders without a book of their own hold what the fixtures share.
    for (const fs::directory_entry& shared : fs::directory_iterator(books))
        if (shared.is_directory() && !fs::exists(shared.path() / "book.xml"))
            fs::copy(shared.path(), book / shared.path().filename(), fs::copy_options::recursive);
    // No slash at the end, unlike the path from scratchFolder.
    return book.string();
}

bool runIn(const std::string& folder, const std::string& command) {
    // The quotes allow spaces in the folder's name. If cd fails the command does not run, and the
    // result is false.
    return std::system(("cd '" + folder + "' && " + command).c_str()) == 0;
}
