/*
 * Brings a book over HTTP into a local folder. startFileListDownload makes the folders and fetches
 * files.list; startBookResourceDownload then parses the list and fetches the entries whose local
 * digest differs. Both use fetch, which streams the body through write_data into a PartialFile
 * while hashing it, and puts it in place once status, size and digest agree. The transfers share
 * one curl handle and the running total m_bookBytes, so they must run one after another. A failed
 * entry is logged and the pass goes on, while a failed folder or list ends the download.
 */
#include "player/preview/FileDownloader.h"

#include "engine/base/TextEscape.h"
#include "player/preview/FilesList.h"
#include "player/preview/PartialFile.h"
#include "player/preview/PreviewProtocol.h"
#include "player/util/MD5.h"

#include <curl/curl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kPreviewFolderName = "LumekoPreview/";
constexpr const char* kListName = "files.list";

std::string sizeText(uint64_t bytes) {
    return std::to_string(bytes) + " bytes";
}

bool isPlainFolder(std::string path) {
    // With its trailing separator the path would name what a link points to.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Temporary files of a download that was cut short (the player was killed) are this download's
// to clear; every other file stays, a book's old files included.
void removePartialFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    // The names are gathered first and deleted after the folder is closed, because POSIX leaves
    // open what readdir returns for a folder that changes while it is read.
    std::vector<std::string> partial;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, FilesList::kPartialPrefix, std::strlen(FilesList::kPartialPrefix)) ==
            0)
            partial.push_back(folder + entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& path : partial)
        std::remove(path.c_str());
}

// Ends a transfer when the protocol is going away.
int checkCancelled(void* protocol, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A result other than 0 makes curl stop with CURLE_ABORTED_BY_CALLBACK; unless write_data has
    // already set a reason, fetch then reports curl's own error text.
    return static_cast<PreviewProtocol*>(protocol)->isCancelled() ? 1 : 0;
}

} // namespace

struct FileDownloader::Transfer {
    CURL* curl = nullptr;
    std::FILE* file = nullptr;
    MD5Context digest;
    uint64_t bytes = 0;
    uint64_t maxBytes = 0;
    std::string why; // set when the callback ended the transfer
};

FileDownloader::FileDownloader(PreviewProtocol& protocol, std::string serverAddress)
    : m_protocol(protocol), m_serverAddress(std::move(serverAddress)), m_curl(curl_easy_init()) {}

FileDownloader::~FileDownloader() {
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

std::string FileDownloader::getInternalStoragePath() const {
    return m_protocol.getExternalStoragePath() + "/";
}

std::string FileDownloader::previewFolder() const {
    return getInternalStoragePath() + kPreviewFolderName;
}

void FileDownloader::log(const std::string& line) const {
    m_protocol.log(line);
}

bool FileDownloader::makeDirectoryForPreview() {
    const std::string storage = m_protocol.getExternalStoragePath();
    // The raw path is tested, not getInternalStoragePath(): with the added slash an empty path
    // would become "/" and pass as absolute.
    if (storage.empty() || storage[0] != '/') {
        log("no storage folder to download into (the host gave \"" + engine::printableText(storage) + "\")");
        return false;
    }
    const std::string base = previewFolder();
    // An empty folder is made afresh; one that holds files stays, so unchanged files of an earlier
    // preview are not fetched again.
    ::rmdir(base.c_str());
    std::vector<std::string> folders = {base};
    for (const std::string& name : FilesList::folders())
        folders.push_back(base + name + "/");
    for (const std::string& folder : folders) {
        // EEXIST is accepted for the folders of an earlier preview, but mkdir also gives it for a
        // file or link of that name, which is why isPlainFolder follows.
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            log("cannot make the folder " + folder + ": " + std::strerror(errno));
            return false;
        }
        // A link in place of a folder could lead the download out of the preview folder.
        if (!isPlainFolder(folder)) {
            log(folder + " is not a plain folder: nothing is downloaded");
            return false;
        }
        removePartialFiles(folder);
    }
    return true;
}

std::string FileDownloader::urlFor(const std::string& path) const {
    CURL* curl = static_cast<CURL*>(m_curl);
    std::string url = "http://" + m_serverAddress + ":" + std::to_string(m_protocol.getSettings().httpPort);
    // Each part of the path is escaped, so a name with spaces or '?' still names that file.
    size_t start = 0;
    // Cutting at the slashes keeps them unescaped: "images/a b.png" becomes "/images/a%20b.png".
    // The path must have no empty part, since curl_easy_escape measures the text itself when given
    // length 0; whyRefused keeps such paths out of the list.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        char* part = curl_easy_escape(curl, path.data() + start, static_cast<int>(slash - start));
        url += "/";
        url += part ? part : "";
        curl_free(part);
        start = slash + 1;
    }
    return url;
}

size_t FileDownloader::write_data(char* bytes, size_t size, size_t count, void* file) {
    auto* transfer = static_cast<Transfer*>(file);
    const size_t length = size * count;
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    // An error page is never written, so it cannot take the place of a file.
    if (status != 200) {
        transfer->why = "HTTP status " + std::to_string(status);
        return 0;
    }
    // The cap is inclusive: with maxBytes 10 and 8 bytes taken, 2 more pass and 3 more end the
    // transfer. Testing before fwrite keeps the excess off the disk.
    if (transfer->bytes + length > transfer->maxBytes) {
        transfer->why = "larger than " + sizeText(transfer->maxBytes);
        return 0;
    }
    if (std::fwrite(bytes, 1, length, transfer->file) != length) {
        transfer->why = std::string("cannot write: ") + std::strerror(errno);
        return 0;
    }
    MD5Update(&transfer->digest, reinterpret_cast<const unsigned char*>(bytes),
              static_cast<unsigned int>(length));
    transfer->bytes += length;
    return length;
}

bool FileDownloader::fetch(const std::string& path, const std::string& local, const std::string* hash,
                           uint64_t maxBytes, std::string& why) {
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        why = "the HTTP client cannot be started";
        return false;
    }
    // From here on an early return drops the temporary file through part's destructor; the old
    // copy is replaced by keep() alone.
    PartialFile part(local);
    if (!part.open(why)) return false;
    Transfer transfer;
    transfer.curl = curl;
    transfer.file = part.file();
    transfer.maxBytes = maxBytes;
    MD5Init(&transfer.digest);

    const PreviewSettings& settings = m_protocol.getSettings();
    char error[CURL_ERROR_SIZE] = "";
    // The handle serves many transfers. Resetting it clears earlier options, such as a size limit
    // that a call with maxBytes 0 would not overwrite, while open connections stay for reuse.
    curl_easy_reset(curl);
    const std::string url = urlFor(path);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    // With redirects off, a 302 arrives as the final status and is refused like any other that is
    // not 200.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
    // No byte for this long (time to the first byte included) ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
    // A declared size past the cap ends the transfer before its body (0 would mean no cap at all;
    // write_data holds the cap either way).
    if (maxBytes > 0) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_protocol);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle must not keep pointers into this frame.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    unsigned char digest[16];
    MD5Final(digest, &transfer.digest);
    // The callback's reason comes first, since curl itself would just report a failed write. The
    // status is tested again further down because a reply without a body does not reach
    // write_data: an empty 404 would otherwise pass for files.list, which has no digest to check.
    if (!transfer.why.empty()) {
        why = transfer.why;
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        why = "larger than " + sizeText(maxBytes);
    } else if (code != CURLE_OK) {
        why = error[0] ? error : curl_easy_strerror(code);
    } else if (status != 200) {
        why = "HTTP status " + std::to_string(status);
    } else if (hash && !FilesList::isFileNamed(MD5DigestText(digest), *hash)) {
        why = "its bytes do not have the MD5 digest files.list gives";
    }
    if (!why.empty() || !part.keep(why)) return false;
    m_bookBytes += transfer.bytes;
    return true;
}

bool FileDownloader::readList(const std::string& listPath, std::string& text) const {
    std::FILE* file = std::fopen(listPath.c_str(), "rb");
    if (!file) return false;
    text.clear();
    char piece[4096];
    size_t got;
    // Stops once the text is past the limit, so it exceeds the limit by at most one piece. With a
    // limit of 10000, a long file grows to 4096, 8192 and 12288 bytes and is then refused; one of
    // exactly 10000 bytes passes.
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0 &&
           text.size() <= m_protocol.getSettings().maxListBytes)
        text.append(piece, got);
    const bool read = !std::ferror(file) && text.size() <= m_protocol.getSettings().maxListBytes;
    std::fclose(file);
    return read;
}

bool FileDownloader::startFileListDownload() {
    // Zeroed before files.list is fetched, so the list's own bytes count towards maxBookBytes too.
    m_bookBytes = 0;
    if (!makeDirectoryForPreview()) {
        m_protocol.downloadFailed("the preview folder cannot be made");
        return false;
    }
    const std::string listPath = previewFolder() + kListName;
    std::string why;
    if (!fetch(kListName, listPath, nullptr, m_protocol.getSettings().maxListBytes, why)) {
        m_protocol.downloadFailed(std::string(kListName) + ": " + why);
        return false;
    }
    if (!startBookResourceDownload(listPath)) {
        m_protocol.downloadFailed(m_protocol.isCancelled() ? "cancelled" : "files.list cannot be read");
        return false;
    }
    return true;
}

bool FileDownloader::startBookResourceDownload(const std::string& listPath) {
    std::string text;
    if (!readList(listPath, text)) return false;
    const PreviewSettings& settings = m_protocol.getSettings();
    const FilesList::Parsed list = FilesList::parse(text, settings.maxListLineBytes);
    for (const std::string& problem : list.problems)
        log(problem);

    const std::string folder = previewFolder();
    // The progress total is line reads, not entries: two entries, each ended by a line feed, give
    // 3. Entries that are up to date are passed over without a progress call.
    const float total = static_cast<float>(list.lineReads);
    int downloaded = 0, failed = 0, upToDate = 0;
    for (const FilesList::Entry& entry : list.entries) {
        if (m_protocol.isCancelled()) return false;
        const std::string local = folder + entry.path;
        const std::string digest = MD5FileString(local);
        // Without the emptiness test, an empty digest would equal the empty hash of an entry with
        // nothing after its tab, and the file would count as up to date.
        if (!digest.empty() && FilesList::isUpToDate(digest, entry.hash)) {
            ++upToDate;
            continue;
        }
        // min() keeps the unsigned subtraction from wrapping: with maxBookBytes 100, 30 bytes used
        // leave 70 and 120 used leave 0. Files that are up to date use none of this room.
        const uint64_t room = settings.maxBookBytes - std::min(m_bookBytes, settings.maxBookBytes);
        const uint64_t before = m_bookBytes;
        std::string why;
        if (fetch(entry.path, local, &entry.hash, std::min(settings.maxFileBytes, room), why)) {
            log("downloaded " + engine::printableText(entry.path) + " (" + sizeText(m_bookBytes - before) +
                ")");
        } else {
            ++failed;
            log("not downloaded " + engine::printableText(entry.path) + ": " + why +
                (digest.empty() ? "" : "; the old copy stays"));
        }
        // Counts attempts, failed ones included, so progress moves on; the closing log line
        // subtracts the failures.
        ++downloaded;
        m_protocol.updateLoadingPage(entry.path, downloaded, total);
    }
    log("download from " + m_serverAddress + " done: " + std::to_string(downloaded - failed) +
        " files fetched, " + std::to_string(upToDate) + " up to date, " + std::to_string(failed) + " failed");
    m_protocol.downloadFinished(folder);
    return true;
}
