#include "player/book/BookStorage.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/ArchiveReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/TextureCache.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/Book.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <strings.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr const char* kTag = "BookStorage";
constexpr const char* kDocumentName = "book.xml";
// Archivers on one desktop system add a folder of resource forks beside the book.
constexpr const char* kResourceForkFolder = "__MACOSX";

// The archive kinds by their extension; the launch splits a path after the first occurrence of
// exactly this text, so only the lower-case spelling is an archive.
struct ArchiveKind {
    const char* extension;
    ResourceType kind;
};
constexpr ArchiveKind kArchiveKinds[] = {{".zip", ResourceTypeZipFile}, {".obb", ResourceTypeExpansionFile}};

const ArchiveKind* archiveKindOf(const std::string& name) {
    for (const ArchiveKind& archive : kArchiveKinds) {
        const std::string ext = archive.extension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return &archive;
    }
    return nullptr;
}

// Whether a font name names a file (it has a folder or a font file's extension) rather than a
// family of fonts.
bool namesFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return true;
    for (const char* extension : {".ttf", ".otf"}) {
        const size_t n = std::strlen(extension);
        if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, extension) == 0) return true;
    }
    return false;
}

void fontWarning(const std::string& fault) {
    printDebugLogJNI(
        kTag, (fault + "; the text is drawn in the fallback font " + LabelTTF::kFallbackFontPath).c_str());
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Absolute and without "." or ".." parts, so that the book path is the same however it was typed.
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    return withoutTrailingSlashes(p.lexically_normal().string());
}

// An entry name with empty and "." parts dropped and ".." parts applied; false when a ".." climbs
// above the archive's root.
bool normalEntry(const std::string& entry, std::string& out) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= entry.size()) {
        size_t slash = entry.find('/', start);
        if (slash == std::string::npos) slash = entry.size();
        const std::string part = entry.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    out.clear();
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "/") + part;
    return true;
}

// Whether `path` is `root` or lies below it; both absolute and normal.
bool isWithin(const fs::path& path, const fs::path& root) {
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

// The path with its symbolic links resolved as far as it exists; the path itself when that fails
// (a loop of links: the read that follows fails on it).
fs::path resolvedPath(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

// The book folder with its links resolved. A page looks up hundreds of pictures in the same book,
// so the last answer is kept. GL thread only, as the book's reads are.
const fs::path& resolvedRoot(const fs::path& root) {
    static fs::path lastRoot, lastResolved;
    if (root != lastRoot) {
        lastResolved = resolvedPath(root);
        lastRoot = root;
    }
    return lastResolved;
}

// `path` (inside `root` as written) with its links resolved: the parts below the book folder are
// looked at one by one, and only a link among them is followed to the end.
fs::path resolvedBelow(const fs::path& root, const fs::path& path) {
    fs::path current = resolvedRoot(root);
    const fs::path relative = path.lexically_relative(root);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        if (*part == ".") continue;
        const fs::path next = current / *part;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(next, ec);
        if (ec || !fs::exists(status)) {
            // Nothing further exists to hold a link: the rest stays as written.
            for (auto rest = part; rest != relative.end(); ++rest)
                current /= *rest;
            return current;
        }
        if (fs::is_symlink(status)) {
            fs::path unresolved = next;
            for (auto rest = std::next(part); rest != relative.end(); ++rest)
                unresolved /= *rest;
            return resolvedPath(unresolved);
        }
        current = next;
    }
    return current;
}

// The one top-level folder that every entry of the archive lies in, or "".
std::string onlyTopFolder(const ArchiveReader& archive) {
    std::string_view top;
    for (size_t i = 0; i < archive.entryCount(); ++i) {
        const std::string_view name = archive.entryName(i);
        const size_t slash = name.find('/');
        if (slash == std::string_view::npos) return ""; // a file at the root
        const std::string_view folder = name.substr(0, slash);
        if (folder == kResourceForkFolder) continue;
        if (top.empty()) top = folder;
        if (folder != top) return "";
    }
    return std::string(top);
}

} // namespace

BookStorage::BookStorage(ResourceType kind, std::string bookPath)
    : m_kind(kind), m_bookPath(std::move(bookPath)) {
    if (!isArchive()) return;
    ArchiveEntry where;
    if (!splitArchivePath(m_bookPath, archiveExtension(m_kind), where)) {
        m_problem = std::string("no ") + archiveExtension(m_kind) + " archive in the path " + m_bookPath;
        return;
    }
    m_archivePath = where.archive;
    std::string inner;
    normalEntry(where.entry, inner);
    m_innerFolder = inner.empty() ? "" : inner + "/";
}

BookStorage BookStorage::current() {
    return BookStorage(currentKind(), FileUtils::getInstance()->getResourceDirectory());
}

ResourceType BookStorage::currentKind() {
    Book* book = Book::existingBook();
    if (!book) return ResourceTypeFolder;
    switch (book->getResourceType()) {
    case ResourceTypeExpansionFile:
        return ResourceTypeExpansionFile;
    case ResourceTypeZipFile:
        return ResourceTypeZipFile;
    default:
        return ResourceTypeFolder;
    }
}

float BookStorage::currentVersion() {
    Book* book = Book::existingBook();
    return book ? book->getVersion() : 0.0f;
}

const char* BookStorage::archiveExtension(int kind) {
    switch (kind) {
    case ResourceTypeExpansionFile:
        return ".obb";
    case ResourceTypeZipFile:
        return ".zip";
    default:
        return "";
    }
}

bool BookStorage::splitArchivePath(const std::string& path, const std::string& extension, ArchiveEntry& out) {
    if (extension.empty()) return false;
    const size_t at = path.find(extension);
    if (at == std::string::npos) return false;
    const size_t end = at + extension.size();
    out.archive = path.substr(0, end);
    // The one separator character after the extension belongs to neither part.
    out.entry = end + 1 <= path.size() ? path.substr(end + 1) : std::string();
    return true;
}

BookStorage BookStorage::locate(const std::string& book) {
    BookStorage storage;
    if (book.empty()) {
        storage.m_problem = "no book path given";
        return storage;
    }
    std::string path = absolutePath(book);
    // book.xml itself stands for its folder or archive folder.
    const fs::path asPath(path);
    if (asPath.filename() == kDocumentName) path = asPath.parent_path().string();

    // A path that is, or runs through, an archive file: the first existing archive on the way wins.
    size_t start = 1;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string prefix = path.substr(0, slash);
        if (const ArchiveKind* archive = archiveKindOf(prefix)) {
            if (isRegularFile(prefix) || !exists(prefix)) {
                storage.m_kind = archive->kind;
                storage.locateArchive(prefix, slash < path.size() ? path.substr(slash + 1) : "");
                return storage;
            }
        }
        start = slash + 1;
    }

    storage.m_bookPath = withSlash(path);
    if (isDirectory(path)) {
        if (!isRegularFile(fs::path(path) / kDocumentName))
            storage.m_problem = "no book.xml in the folder " + path;
    } else if (exists(path)) {
        storage.m_problem = path + " is neither a folder with book.xml nor a .zip or .obb archive";
    } else {
        storage.m_problem = "no such file or folder: " + path;
    }
    return storage;
}

void BookStorage::locateArchive(const std::string& archive, const std::string& innerFolder) {
    m_archivePath = archive;
    std::string inner;
    normalEntry(innerFolder, inner);
    m_innerFolder = inner.empty() ? "" : inner + "/";
    m_bookPath = withSlash(archive) + m_innerFolder;

    const char* extension = archiveExtension(m_kind);
    if (m_bookPath.find(extension) != archive.size() - 4) {
        // The launch would split the path at the earlier occurrence and look for a wrong archive.
        m_problem = "the path " + archive + " holds \"" + extension +
                    "\" before the archive's own name; move the archive to a plain folder";
        return;
    }
    if (!exists(archive)) {
        m_problem = "no such archive: " + archive;
        return;
    }
    // Kept open by the file utilities: the book's files are read from this same opening.
    RefPtr<ArchiveReader> reader = FileUtils::getInstance()->openArchive(archive);
    if (!reader) {
        m_problem = "cannot open the archive " + archive;
        return;
    }
    if (!m_innerFolder.empty()) {
        if (!reader->hasEntry(m_innerFolder + kDocumentName))
            m_problem = "no entry " + m_innerFolder + kDocumentName + " in the archive " + archive;
        return;
    }
    if (reader->hasEntry(kDocumentName)) return;
    const std::string top = onlyTopFolder(*reader);
    if (!top.empty() && reader->hasEntry(top + "/" + kDocumentName)) {
        m_innerFolder = top + "/";
        m_bookPath = withSlash(archive) + m_innerFolder;
        return;
    }
    m_problem = "no book.xml at the root of the archive " + archive + " or in its one folder";
}

std::string BookStorage::documentPath() const {
    return m_bookPath + kDocumentName;
}

bool BookStorage::readDocument(std::vector<unsigned char>& out) const {
    return readFile(documentPath(), out);
}

bool BookStorage::placeOf(const std::string& name, ArchiveEntry& out) const {
    // A relative path is read against the book path, as the engine reads it against its resource
    // directory.
    const std::string fullPath = FileUtils::isAbsolutePath(name) ? name : m_bookPath + name;
    if (isArchive()) {
        const std::string archiveFolder = m_archivePath + "/";
        if (m_archivePath.empty() || fullPath.compare(0, archiveFolder.size(), archiveFolder) != 0)
            return false;
        out.archive = m_archivePath;
        if (!normalEntry(fullPath.substr(archiveFolder.size()), out.entry)) return false;
        return out.entry.compare(0, m_innerFolder.size(), m_innerFolder) == 0;
    }
    // A book path of "" (nothing set) is the working folder, as the file system reads it.
    const fs::path root = fs::path(absolutePath(m_bookPath.empty() ? "." : m_bookPath));
    const fs::path path = fs::path(absolutePath(fullPath));
    if (!isWithin(path, root)) return false;
    // Links inside the book may point anywhere inside it, and nowhere else.
    const fs::path resolved = resolvedBelow(root, path);
    if (!isWithin(resolved, resolvedRoot(root))) return false;
    out.archive = resolved.string();
    out.entry.clear();
    return true;
}

bool BookStorage::isInside(const std::string& fullPath) const {
    ArchiveEntry place;
    return !fullPath.empty() && placeOf(fullPath, place);
}

bool BookStorage::admits(const std::string& fullPath) const {
    if (isInside(fullPath)) return true;
    refuse(fullPath);
    return false;
}

BookStorage::FileState BookStorage::fileState(const std::string& fullPath) const {
    ArchiveEntry place;
    if (fullPath.empty() || !placeOf(fullPath, place)) return FileState::Outside;
    if (!isArchive()) {
        if (isRegularFile(place.archive)) return FileState::Present;
        return exists(place.archive) ? FileState::NotRegularFile : FileState::Missing;
    }
    RefPtr<ArchiveReader> reader = FileUtils::getInstance()->openArchive(place.archive);
    if (!reader || place.entry.empty()) return FileState::Missing;
    if (reader->hasFile(place.entry)) return FileState::Present;
    // A folder of an archive is stored under its name and a '/'.
    return reader->hasEntry(place.entry) || reader->hasEntry(place.entry + "/") ? FileState::NotRegularFile
                                                                                : FileState::Missing;
}

void BookStorage::refuse(const std::string& path) const {
    // Storage whose path names no archive holds no file at all.
    if (isArchive() && m_archivePath.empty()) {
        printDebugLogJNI(kTag, ("cannot read " + path + ": " + m_problem).c_str());
        return;
    }
    printDebugLogJNI(kTag, ("refused " + path + ": it leads outside the book " + m_bookPath).c_str());
}

bool BookStorage::readFile(const std::string& fullPath, std::vector<unsigned char>& out) const {
    out.clear();
    if (fullPath.empty()) return false;
    ArchiveEntry place;
    if (!placeOf(fullPath, place)) {
        refuse(fullPath);
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    if (isArchive()) return files->getFileDataFromZip(place.archive, place.entry, out);
    return files->getFileData(place.archive, out);
}

std::string BookStorage::fullPath(const std::string& name) const {
    return FileUtils::isAbsolutePath(name) ? name : m_bookPath + name;
}

Texture2D* BookStorage::textureForPath(const std::string& name) const {
    if (name.empty()) return nullptr;
    const std::string full = fullPath(name);
    TextureCache* cache = TextureCache::getInstance();
    // A folder's picture cached under its path was let in when it was read.
    if (!isArchive())
        if (Texture2D* cached = cache->textureForKey(full)) return cached;
    ArchiveEntry place;
    if (!placeOf(full, place)) {
        refuse(full);
        return nullptr;
    }
    // The engine reads a folder's picture itself, so that it can read it again after the GL
    // context is lost instead of keeping the pixels.
    if (!isArchive()) return cache->addImage(full);
    // A picture decoded once is cached under its entry name and not read out of the archive again.
    if (Texture2D* cached = cache->textureForKey(place.entry)) return cached;
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileDataFromZip(place.archive, place.entry, bytes)) return nullptr;
    RefPtr<Image> image = makeRef<Image>();
    // The decoder's warning names the entry and says why.
    if (!image->initWithImageData(bytes.data(), bytes.size(), place.entry)) return nullptr;
    Texture2D* texture = cache->addImage(image.get(), place.entry);
    // Read out of the archive again after a lost GL context, rather than kept decoded.
    if (texture)
        TextureReloadRegistry::getInstance()->setArchiveEntry(texture, place.archive, place.entry,
                                                              texture->getPixelFormat());
    return texture;
}

bool BookStorage::pictureSource(const std::string& name, std::string& key, PictureSource& source) const {
    if (name.empty()) return false;
    const std::string full = fullPath(name);
    ArchiveEntry place;
    if (!placeOf(full, place)) return false;
    // As textureForPath reads it: a folder's picture by its path, an archive's by its entry.
    key = isArchive() ? place.entry : full;
    source.path = isArchive() ? place.archive : full;
    source.entry = isArchive() ? place.entry : std::string();
    return true;
}

std::string BookStorage::fontName(const std::string& name) const {
    for (const std::string& candidate : LabelTTF::fontFileCandidates(name)) {
        const std::string full = fullPath(candidate);
        switch (fileState(full)) {
        case FileState::Outside:
            printDebugLogJNI(kTag, ("refused the font " + full + ": it leads outside the book " + m_bookPath +
                                    "; the default font is used")
                                       .c_str());
            return "";
        case FileState::Present:
            // The engine opens a folder's font file itself; an archive's is read out of it, as its
            // pictures and sounds are, and handed over as bytes under its full path.
            return isArchive() ? archiveFont(full, candidate) : name;
        default:
            break;
        }
    }
    if (!namesFile(name)) return name; // a family name is the system's to find
    fontWarning("font " + name + " is not a file of the book " + m_bookPath);
    return "";
}

std::string BookStorage::archiveFont(const std::string& fullPath, const std::string& name) const {
    ArchiveEntry place;
    if (!placeOf(fullPath, place)) return "";
    // One name however the book spells the path, so that the font is read once.
    const std::string key = place.archive + "/" + place.entry;
    if (LabelTTF::hasFontData(key)) return key;
    std::vector<unsigned char> bytes;
    std::string reason = "it cannot be read";
    if (readFile(fullPath, bytes) && LabelTTF::addFontData(key, std::move(bytes), reason)) return key;
    fontWarning("font " + name + " of the book " + m_bookPath + " does not open (" + reason + ")");
    return "";
}
