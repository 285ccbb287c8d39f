/*
 * Works out which of the accepted forms a book path has, then reads its document into memory.
 * Folders and plain files are read through FileUtils directly; archives, named alone or with a
 * path inside them, go through openArchive. Each way also sets the resource directory, which is
 * either empty or ends in a slash, so that a relative path can simply be appended to it.
 */
#include "tools/lumeko-book/BookSource.h"

#include "engine/platform/FileUtils.h"

#include <zip.h>

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

namespace {

constexpr const char* kDocumentName = "book.xml";

// The length test comes first because the subtraction would wrap around for a string shorter than
// the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string withoutSlashes(std::string s) {
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    while (!s.empty() && s.front() == '/')
        s.erase(s.begin());
    return s;
}

// The comparison is case-sensitive: "title.ZIP" does not count as an archive and would be read as
// the document itself.
bool isArchiveName(const std::string& path) {
    return endsWith(path, ".zip") || endsWith(path, ".obb");
}

// Closes the archive by discarding, which writes nothing back; it is only ever opened for reading
// here.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

} // namespace

// Tries what exists on disk first, so a real folder whose name ends in ".zip" is opened as a
// folder. The paths in `out` are set before the read, so after a failure they may be filled while
// the document is not.
bool BookSource::open(const std::string& book, Document& out, std::string& error) {
    std::error_code ec;
    const std::filesystem::path path(book);
    if (std::filesystem::is_directory(path, ec)) {
        std::string folder = book;
        if (folder.back() != '/') folder.push_back('/');
        out.resourceDirectory = folder;
        out.documentPath = folder + kDocumentName;
    } else if (std::filesystem::is_regular_file(path, ec) && isArchiveName(book)) {
        std::string inner;
        if (!findBookFolderInArchive(book, inner, error)) return false;
        return openArchive(book, inner, out, error);
    } else if (std::filesystem::is_regular_file(path, ec)) {
        out.documentPath = book;
        const std::string parent = path.parent_path().string();
        // A bare file name has no parent; the empty directory leaves relative paths as they are,
        // without a leading slash that would make them absolute.
        out.resourceDirectory = parent.empty() ? std::string() : parent + "/";
    } else {
        // A path through an archive: split after the first ".zip" or ".obb", as the player does.
        size_t split = std::string::npos;
        // Takes the earlier of the two matches: "a.obb/b.zip/c" splits at 1, after "a.obb".
        for (const char* extension : {".zip/", ".obb/"}) {
            const size_t at = book.find(extension);
            if (at != std::string::npos && at < split) split = at;
        }
        if (split == std::string::npos) {
            error = "no book at " + book + " (expected a folder with book.xml, a book.xml, or a .zip)";
            return false;
        }
        // Both extensions are four characters long: +4 keeps the extension and +5 also skips the
        // slash. "title.zip/book/" splits at 5 into "title.zip" and "book".
        const std::string archive = book.substr(0, split + 4);
        std::string inner = withoutSlashes(book.substr(split + 5));
        if (inner == kDocumentName) {
            inner.clear();
        } else if (endsWith(inner, std::string("/") + kDocumentName)) {
            // Cuts the document name and the slash before it: "book/book.xml" has 13 characters,
            // less 8 and 1 leaves "book".
            inner.resize(inner.size() - std::string(kDocumentName).size() - 1);
        }
        return openArchive(archive, inner, out, error);
    }
    if (!engine::FileUtils::getInstance()->getFileData(out.documentPath, out.bytes, "r")) {
        error = "cannot read " + out.documentPath;
        return false;
    }
    return true;
}

// Expects `innerFolder` without slashes at its ends, or empty for the root, since it adds the
// separators itself.
bool BookSource::openArchive(const std::string& archive, const std::string& innerFolder, Document& out,
                             std::string& error) {
    const std::string entry = innerFolder.empty() ? kDocumentName : innerFolder + "/" + kDocumentName;
    out.documentPath = archive + "/" + entry;
    out.resourceDirectory = archive + "/" + (innerFolder.empty() ? std::string() : innerFolder + "/");
    if (!engine::FileUtils::getInstance()->getFileDataFromZip(archive, entry, out.bytes)) {
        error = "cannot read " + entry + " from " + archive;
        return false;
    }
    return true;
}

// Decides from the entry names alone and reads no contents.
bool BookSource::findBookFolderInArchive(const std::string& archive, std::string& folder,
                                         std::string& error) {
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(archive.c_str(), ZIP_RDONLY, &code));
    if (!zip) {
        error = "cannot open archive " + archive;
        return false;
    }
    // A set, because a folder turns up once for every entry below it and must count once.
    std::set<std::string> topFolders;
    bool atRoot = false;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        const std::string entry(name);
        if (entry == kDocumentName) atRoot = true;
        const size_t slash = entry.find('/');
        // Archivers on some systems add a folder of their own beside the book.
        if (slash != std::string::npos && entry.compare(0, slash, "__MACOSX") != 0)
            topFolders.insert(entry.substr(0, slash));
    }
    // A document at the root wins, however many folders lie beside it.
    if (atRoot) {
        folder.clear();
        return true;
    }
    // The single folder is accepted without checking that it holds the document; if it does not,
    // the read in openArchive fails and reports that.
    if (topFolders.size() == 1) {
        folder = *topFolders.begin();
        return true;
    }
    error = "no book.xml at the root of " + archive + (topFolders.empty() ? "" : " nor in its one folder");
    return false;
}
