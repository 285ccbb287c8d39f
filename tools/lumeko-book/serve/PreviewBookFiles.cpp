/*
 * Gathers the files of a book, from a folder or an archive, that a device in preview mode will
 * keep, and lists them with their MD5 digests. collect() comes first: it finds and sorts the
 * paths, sets aside the refused ones and reads the others through stream() for digest and size.
 * The list, the total and find() then answer from what was stored, while stream() reads the bytes
 * again, so a file edited after collect() no longer matches its listed digest.
 */
#include "tools/lumeko-book/serve/PreviewBookFiles.h"

#include "engine/platform/ArchiveReader.h"
#include "player/preview/FilesList.h"
#include "player/util/MD5.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr size_t kPieceBytes = 64 * 1024;

// Every file below the folder, as paths relative to it with '/' between the parts.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> paths;
    // With an error code the iterator reports failure without throwing. A folder that cannot be
    // opened yields no paths, which collect() then reports as a missing book.xml.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) paths.push_back(it->path().lexically_relative(folder).generic_string());
    }
    return paths;
}

// Every file entry of the archive below the book's folder inside it.
std::vector<std::string> entriesBelow(const BookStorage& storage) {
    std::vector<std::string> paths;
    std::string error;
    engine::RefPtr<engine::ArchiveReader> archive = engine::ArchiveReader::open(storage.archivePath(), error);
    if (!archive) return paths;
    // Entry names are put in the form of bookPath() to be compared. With the book at
    // "title.zip/book/", the entry "book/images/a.png" becomes "title.zip/book/images/a.png" and
    // is kept as "images/a.png". The cut relies on bookPath() ending in '/'.
    const std::string prefix = storage.archivePath() + "/";
    for (size_t i = 0; i < archive->entryCount(); ++i) {
        const std::string name(archive->entryName(i));
        const std::string full = prefix + name;
        if (full.rfind(storage.bookPath(), 0) == 0 && archive->hasFile(name))
            paths.push_back(full.substr(storage.bookPath().size()));
    }
    return paths;
}

} // namespace

bool PreviewBookFiles::collect(const BookStorage& storage, std::string& why) {
    m_storage = storage;
    // Both lists are emptied first, so collect() can be called again without mixing in an earlier
    // result.
    m_files.clear();
    m_leftOut.clear();
    if (!storage.isPlayable()) {
        why = storage.problem();
        return false;
    }
    std::vector<std::string> paths =
        storage.kind() == ResourceTypeFolder ? filesBelow(storage.bookPath()) : entriesBelow(storage);
    // book.xml first, then the folders' files in name order: the device fetches in list order.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        // false sorts before true, so the pair puts "book.xml" ahead of names such as "a.txt", and
        // the rest follow by name.
        return std::make_pair(a != "book.xml", a) < std::make_pair(b != "book.xml", b);
    });
    for (const std::string& path : paths)
        consider(path);
    // Runs after the sorting out, so refused files are not read. One kept file that cannot be read
    // fails the whole collection.
    for (File& file : m_files)
        if (!digest(file, why)) return false;
    if (!find("book.xml")) {
        why = "no book.xml in " + storage.bookPath();
        return false;
    }
    return true;
}

void PreviewBookFiles::consider(const std::string& path) {
    if (std::string why = FilesList::whyRefused(path); !why.empty()) {
        m_leftOut.push_back(path + ": " + why +
                            " (the device keeps only book.xml and the files directly inside "
                            "images, sounds, videos and fonts)");
        return;
    }
    // Digest and size are placeholders until digest() fills them in.
    m_files.push_back({path, "", 0});
}

bool PreviewBookFiles::digest(File& file, std::string& why) const {
    MD5Context context;
    MD5Init(&context);
    uint64_t size = 0;
    // This sink accepts every piece, so false from stream() can only mean that reading failed.
    // Pieces are at most 64 KiB, so the length fits the narrower type MD5Update() is given.
    const bool read = stream(file, [&](const char* bytes, size_t length) {
        MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes), static_cast<unsigned int>(length));
        size += length;
        return true;
    });
    unsigned char bytes[16];
    MD5Final(bytes, &context);
    if (!read) {
        why = "cannot read " + m_storage.fullPath(file.path);
        return false;
    }
    file.digest = MD5DigestText(bytes);
    file.size = size;
    return true;
}

uint64_t PreviewBookFiles::totalBytes() const {
    uint64_t total = 0;
    for (const File& file : m_files)
        total += file.size;
    return total;
}

std::string PreviewBookFiles::listText() const {
    std::string text;
    for (const File& file : m_files)
        text += FilesList::line(file.path, file.digest);
    return text;
}

const PreviewBookFiles::File* PreviewBookFiles::find(const std::string& path) const {
    // The name must match exactly. The pointer leads into m_files and is good only until collect()
    // runs again.
    for (const File& file : m_files)
        if (file.path == path) return &file;
    return nullptr;
}

// false means either that reading failed or that the sink refused a piece. An empty file gives
// true without a call to the sink, and a piece's bytes are valid only during the call.
bool PreviewBookFiles::stream(const File& file, const std::function<bool(const char*, size_t)>& sink) const {
    const std::string full = m_storage.fullPath(file.path);
    if (m_storage.kind() != ResourceTypeFolder) {
        std::vector<unsigned char> bytes;
        if (!m_storage.readFile(full, bytes)) return false;
        for (size_t at = 0; at < bytes.size(); at += kPieceBytes)
            if (!sink(reinterpret_cast<const char*>(bytes.data()) + at,
                      std::min(kPieceBytes, bytes.size() - at)))
                return false;
        return true;
    }
    // Only what stays inside the book is read, as the player reads it.
    if (!m_storage.isInside(full)) return false;
    std::FILE* in = std::fopen(full.c_str(), "rb");
    if (!in) return false;
    std::vector<char> piece(kPieceBytes);
    bool fine = true;
    size_t got;
    // `fine` is tested first, so nothing more is read once the sink has refused. fread gives 0 at
    // the end and on an error alike, which is why ferror is asked afterwards.
    while (fine && (got = std::fread(piece.data(), 1, piece.size(), in)) > 0)
        fine = sink(piece.data(), got);
    fine = fine && !std::ferror(in);
    std::fclose(in);
    return fine;
}
