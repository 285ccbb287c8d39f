#include "hosts/desktop/BookLocation.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDocumentName = "book.xml";

// The archive kinds by their extension; the launch splits a document path after the first
// occurrence of exactly this text, so only the lower-case spelling is an archive.
struct ArchiveKind {
    const char* extension;
    BookLocation::Kind kind;
};
constexpr ArchiveKind kArchiveKinds[] = {{".zip", BookLocation::Kind::Zip},
                                         {".obb", BookLocation::Kind::Expansion}};

const ArchiveKind* archiveKindOf(const std::string& name) {
    for (const ArchiveKind& archive : kArchiveKinds) {
        std::string ext = archive.extension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return &archive;
    }
    return nullptr;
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

// Absolute and without "." or ".." parts, so that the host's path is the same however BOOK was typed.
std::string absolutePath(const std::string& book) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(book), ec);
    if (ec) p = fs::path(book);
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Names of the entries of an archive; false with the reason when it cannot be opened.
bool listArchive(const std::string& archive, std::set<std::string>& names, std::string& reason) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        reason = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0)) names.insert(name);
    zip_close(zip);
    return true;
}

// The one top-level folder that every entry of the archive lies in, or empty.
std::string onlyTopFolder(const std::set<std::string>& names) {
    std::set<std::string> tops;
    for (const std::string& name : names) {
        size_t slash = name.find('/');
        if (slash == std::string::npos) return ""; // a file at the root
        std::string top = name.substr(0, slash);
        if (top == "__MACOSX") continue; // resource forks that archivers on one desktop add
        tops.insert(top);
    }
    return tops.size() == 1 ? *tops.begin() : "";
}

} // namespace

BookLocation BookLocation::resolve(const std::string& book) {
    BookLocation location;
    if (book.empty()) {
        location.m_problem = "no book path given";
        return location;
    }
    std::string path = absolutePath(book);

    // book.xml itself stands for its folder or archive folder.
    fs::path asPath(path);
    if (asPath.filename() == kDocumentName) path = asPath.parent_path().string();

    // A path that is, or runs through, an archive file: the first existing archive on the way wins.
    std::string prefix;
    size_t start = 1;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        prefix = path.substr(0, slash);
        if (const ArchiveKind* archive = archiveKindOf(prefix)) {
            if (isRegularFile(prefix) || !exists(prefix)) {
                location.m_kind = archive->kind;
                std::string inner = slash < path.size() ? path.substr(slash + 1) : "";
                location.resolveArchive(prefix, inner);
                return location;
            }
        }
        start = slash + 1;
    }

    location.m_kind = Kind::Folder;
    location.m_bookPath = withSlash(path);
    if (isDirectory(path)) {
        if (!isRegularFile(fs::path(path) / kDocumentName))
            location.m_problem = "no book.xml in the folder " + path;
    } else if (exists(path)) {
        location.m_problem = path + " is neither a folder with book.xml nor a .zip or .obb archive";
    } else {
        location.m_problem = "no such file or folder: " + path;
    }
    return location;
}

void BookLocation::resolveArchive(const std::string& archive, const std::string& innerFolder) {
    m_archivePath = archive;
    std::string inner = innerFolder;
    while (!inner.empty() && inner.back() == '/')
        inner.pop_back();
    m_bookPath = withSlash(inner.empty() ? archive : archive + "/" + inner);

    const char* extension = m_kind == Kind::Expansion ? ".obb" : ".zip";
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
    std::set<std::string> names;
    std::string reason;
    if (!listArchive(archive, names, reason)) {
        m_problem = "cannot open the archive " + archive + ": " + reason;
        return;
    }
    if (!inner.empty()) {
        if (!names.count(inner + "/" + kDocumentName))
            m_problem = "no entry " + inner + "/" + kDocumentName + " in the archive " + archive;
        return;
    }
    if (names.count(kDocumentName)) return;
    std::string top = onlyTopFolder(names);
    if (!top.empty() && names.count(top + "/" + kDocumentName)) {
        m_bookPath = archive + "/" + top + "/";
        return;
    }
    m_problem = "no book.xml at the root of the archive " + archive + " or in its one folder";
}
