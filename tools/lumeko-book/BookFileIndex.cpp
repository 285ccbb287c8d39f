/*
 * Tells whether a book's file exists, on disk or among the entries of an archive. The constructor
 * chooses by the path and reads an archive's entry names once; contains() then looks only in that
 * set.
 */
#include "tools/lumeko-book/BookFileIndex.h"

#include <zip.h>

#include <filesystem>
#include <system_error>

namespace {

// Where a resource directory goes through an archive, as the player splits it: after the first
// ".zip/" or ".obb/".
size_t archiveSplit(const std::string& path) {
    size_t split = std::string::npos;
    for (const char* extension : {".zip/", ".obb/"}) {
        const size_t at = path.find(extension);
        // Keeps the earlier match, so "a.obb/b.zip/" splits at "a.obb".
        if (at != std::string::npos && at < split) split = at;
    }
    return split;
}

} // namespace

BookFileIndex::BookFileIndex(const std::string& resourceDirectory) : m_resourceDirectory(resourceDirectory) {
    const size_t split = archiveSplit(resourceDirectory);
    if (split == std::string::npos) return;
    m_inArchive = true;
    // Both extensions have four characters, and the fifth is the slash: "b.zip/in/" gives "b.zip"
    // and "in/".
    m_innerFolder = resourceDirectory.substr(split + 5);
    const std::string archive = resourceDirectory.substr(0, split + 4);
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    // The set stays empty if the archive does not open, so contains() then answers false.
    if (!zip) return;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0)) m_entries.insert(name);
    }
    // Closes the archive without writing to it.
    zip_discard(zip);
}

bool BookFileIndex::contains(const std::string& relativeName) const {
    if (relativeName.empty()) return false;
    if (m_inArchive) return m_entries.count(m_innerFolder + relativeName) != 0;
    std::error_code ec;
    return std::filesystem::is_regular_file(m_resourceDirectory + relativeName, ec);
}

std::string BookFileIndex::relativeName(const std::string& path) const {
    if (path.compare(0, m_resourceDirectory.size(), m_resourceDirectory) == 0)
        return path.substr(m_resourceDirectory.size());
    return path;
}
