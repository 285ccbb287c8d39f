#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kTag = "FileUtils";
// Book pictures and sounds are a few megabytes; anything past this is a damaged size field or a
// file that would not fit in a phone's memory anyway.
constexpr zip_uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;
constexpr std::uintmax_t kMaxFileBytes = 1024ull * 1024 * 1024;

FileUtils*& instanceSlot() {
    static FileUtils* instance = nullptr;
    return instance;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && FileUtils::isAbsolutePath(xdg)) return withTrailingSlash(xdg) + "lumeko/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withTrailingSlash(home) + ".local/share/lumeko/";
    return withTrailingSlash(std::filesystem::temp_directory_path().string()) + "lumeko/";
}

} // namespace

FileUtils* FileUtils::getInstance() {
    FileUtils*& slot = instanceSlot();
    if (!slot) slot = new FileUtils();
    return slot;
}

void FileUtils::destroyInstance() {
    FileUtils*& slot = instanceSlot();
    delete slot;
    slot = nullptr;
}

void FileUtils::setResourceDirectory(const std::string& dir) {
    m_resourceDirectory = withTrailingSlash(dir);
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolutePath(filename)) return filename;
    return m_resourceDirectory + filename;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(fullPathForFilename(path), ec);
}

bool FileUtils::getFileData(const std::string& path, std::vector<unsigned char>& out,
                            const char* /*mode*/) const {
    out.clear();
    if (path.empty()) {
        logLine(kTag, "cannot read a file with an empty name");
        return false;
    }
    const std::string full = fullPathForFilename(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        logFormat(kTag, "file not found: %s", full.c_str());
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(full, ec);
    if (ec || size > kMaxFileBytes) {
        logFormat(kTag, "file too large or unreadable: %s", full.c_str());
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(full.c_str(), "rb"), &std::fclose);
    if (!file) {
        logFormat(kTag, "cannot open file: %s", full.c_str());
        return false;
    }
    out.resize(static_cast<size_t>(size));
    const size_t got = size ? std::fread(out.data(), 1, out.size(), file.get()) : 0;
    if (got != out.size()) {
        logFormat(kTag, "short read (%zu of %zu bytes): %s", got, out.size(), full.c_str());
        out.clear();
        return false;
    }
    return true;
}

bool FileUtils::getFileDataFromZip(const std::string& zipPath, const std::string& entry,
                                   std::vector<unsigned char>& out) const {
    out.clear();
    if (zipPath.empty() || entry.empty()) {
        logLine(kTag, "zip read needs an archive path and an entry name");
        return false;
    }
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        logFormat(kTag, "cannot open archive %s: %s", zipPath.c_str(), zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    const zip_int64_t index = zip_name_locate(archive.get(), entry.c_str(), 0);
    if (index < 0) {
        logFormat(kTag, "entry %s not found in %s", entry.c_str(), zipPath.c_str());
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE)) {
        logFormat(kTag, "cannot stat entry %s in %s", entry.c_str(), zipPath.c_str());
        return false;
    }
    if (st.size > kMaxEntryBytes) {
        logFormat(kTag, "entry %s in %s is too large (%llu bytes)", entry.c_str(), zipPath.c_str(),
                  static_cast<unsigned long long>(st.size));
        return false;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file) {
        logFormat(kTag, "cannot open entry %s in %s: %s", entry.c_str(), zipPath.c_str(),
                  zip_strerror(archive.get()));
        return false;
    }
    out.resize(static_cast<size_t>(st.size));
    zip_uint64_t total = 0;
    while (total < st.size) {
        const zip_int64_t n = zip_fread(file.get(), out.data() + total, st.size - total);
        if (n <= 0) break;
        total += static_cast<zip_uint64_t>(n);
    }
    if (total != st.size) {
        logFormat(kTag, "entry %s in %s is damaged (%llu of %llu bytes read)", entry.c_str(), zipPath.c_str(),
                  static_cast<unsigned long long>(total), static_cast<unsigned long long>(st.size));
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::getWritablePath() const {
    const std::string path =
        m_writablePath.empty() ? defaultWritablePath() : withTrailingSlash(m_writablePath);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) logFormat(kTag, "cannot create writable folder %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

} // namespace engine
