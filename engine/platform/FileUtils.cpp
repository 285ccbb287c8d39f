/*
 * Resolves paths, reads whole files and zip entries into memory, and keeps a few archives open
 * between reads. getFileData, getFileDataFromZip and the one-argument openArchive add logging to a
 * quiet twin that returns its reason in a string. Zip reads go through openArchive, which compares
 * the file on disk with the identity stored beside the kept reader before reusing it. A lookup may
 * reorder or drop kept archives, so archive calls are not const while plain file reads are.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/platform/ArchiveReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kTag = "FileUtils";
constexpr std::uintmax_t kMaxFileBytes = 1024ull * 1024 * 1024;
// A book reads from one archive; a few more cover a tool that looks at several books in turn.
constexpr size_t kKeptArchives = 4;

// getInstance and destroyInstance change the same static pointer through this reference, so a
// getInstance after a destroy starts with a fresh object.
FileUtils*& instanceSlot() {
    static FileUtils* instance = nullptr;
    return instance;
}

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is skipped in favour of HOME; with /data the result is
    // /data/lumeko/.
    if (xdg && *xdg && FileUtils::isAbsolutePath(xdg)) return withTrailingSlash(xdg) + "lumeko/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withTrailingSlash(home) + ".local/share/lumeko/";
    return withTrailingSlash(std::filesystem::temp_directory_path().string()) + "lumeko/";
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// Reads all of an open regular file of `size` bytes into `out`; false on a short read.
bool readAll(int fd, size_t size, std::vector<unsigned char>& out) {
    out.resize(size);
    size_t total = 0;
    while (total < size) {
        const ssize_t n = ::read(fd, out.data() + total, size - total);
        // A signal can interrupt the read before any byte arrives; that is no failure, so it tries
        // again.
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early, for instance because it shrank after its size was
        // taken.
        if (n <= 0) break;
        total += static_cast<size_t>(n);
    }
    if (total == size) return true;
    // Keeps just the bytes that arrived, so the caller can report how many there were.
    out.resize(total);
    return false;
}

// What tells one version of an archive file from the next: a rewritten archive is a new file or
// at least has a new modification time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // stat follows symbolic links, so a link pointed at another archive counts as a changed file.
    static bool of(const std::string& path, FileIdentity& out) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) return false;
        out.device = st.st_dev;
        out.inode = st.st_ino;
        out.size = st.st_size;
        out.modified = st.st_mtim;
        return true;
    }
    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

} // namespace

struct FileUtils::OpenArchive {
    std::string path;
    FileIdentity identity;
    RefPtr<ArchiveReader> reader;
};

// Both are defined here, after OpenArchive is complete, because destroying the list of kept
// archives needs the full type.
FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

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
    // The error_code overload returns false on a failed lookup where the other one would throw.
    return std::filesystem::is_regular_file(fullPathForFilename(path), ec);
}

bool FileUtils::getFileData(const std::string& path, std::vector<unsigned char>& out,
                            const char* /*mode*/) const {
    std::string why;
    if (readFile(path, out, why)) return true;
    logLine(kTag, why);
    return false;
}

bool FileUtils::readFile(const std::string& path, std::vector<unsigned char>& out, std::string& why) const {
    out.clear();
    if (path.empty()) {
        why = "cannot read a file with an empty name";
        return false;
    }
    const std::string full = fullPathForFilename(path);
    // Non-blocking, so that a FIFO named where a picture should be cannot stall the frame; the
    // type is checked on the open file, so it cannot change between the check and the read.
    Descriptor file(::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        // Saved first, because building the strings below may change errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            why = "file not found: " + full;
        else
            why = "cannot open file: " + full + ": " + std::strerror(error);
        return false;
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file: " + full;
        return false;
    }
    // Checked before the buffer is allocated; a file of exactly 1 GiB still passes.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        why = "file too large: " + full;
        return false;
    }
    if (!readAll(file.get(), static_cast<size_t>(st.st_size), out)) {
        why = "short read (" + std::to_string(out.size()) + " of " + std::to_string(st.st_size) +
              " bytes): " + full;
        // The message above takes its byte count from out, so the partial data is dropped only
        // now.
        out.clear();
        return false;
    }
    return true;
}

RefPtr<ArchiveReader> FileUtils::openArchive(const std::string& path) {
    std::string why;
    RefPtr<ArchiveReader> reader = openArchive(path, why);
    if (!reader) logLine(kTag, why);
    return reader;
}

RefPtr<ArchiveReader> FileUtils::openArchive(const std::string& path, std::string& why) {
    FileIdentity identity;
    // Taken before the archive is opened: if the file is replaced in between, the older identity
    // is stored, so the next lookup sees a mismatch and opens it again.
    const bool exists = FileIdentity::of(path, identity);
    for (auto it = m_archives.begin(); it != m_archives.end(); ++it) {
        if (it->path != path) continue;
        if (exists && it->identity == identity) {
            // splice moves the node without copying it, so the iterator still points at the entry
            // on the next line.
            m_archives.splice(m_archives.begin(), m_archives, it);
            return it->reader;
        }
        // The kept entry is stale or its file is gone. Erasing invalidates the iterator, so the
        // loop must stop here; a path has at most one entry, so nothing is missed.
        m_archives.erase(it);
        break;
    }
    RefPtr<ArchiveReader> reader = ArchiveReader::open(path, why);
    if (!reader) return nullptr;
    m_archives.push_front({path, identity, reader});
    // Opening a fifth archive drops the one unused for longest; a reader still held elsewhere
    // lives on.
    if (m_archives.size() > kKeptArchives) m_archives.pop_back();
    return reader;
}

void FileUtils::closeArchives() {
    m_archives.clear();
}

bool FileUtils::getFileDataFromZip(const std::string& zipPath, const std::string& entry,
                                   std::vector<unsigned char>& out) {
    std::string why;
    if (readZipEntry(zipPath, entry, out, why)) return true;
    logLine(kTag, why);
    return false;
}

bool FileUtils::readZipEntry(const std::string& zipPath, const std::string& entry,
                             std::vector<unsigned char>& out, std::string& why) {
    out.clear();
    if (zipPath.empty() || entry.empty()) {
        why = "zip read needs an archive path and an entry name";
        return false;
    }
    RefPtr<ArchiveReader> archive = openArchive(zipPath, why);
    return archive && archive->read(entry, out, why);
}

std::string FileUtils::getWritablePath() const {
    const std::string path =
        m_writablePath.empty() ? defaultWritablePath() : withTrailingSlash(m_writablePath);
    std::error_code ec;
    // Runs on every call, so a folder deleted meanwhile is made again; a failure is logged and the
    // path is returned all the same.
    std::filesystem::create_directories(path, ec);
    if (ec) logFormat(kTag, "cannot create writable folder %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

} // namespace engine
