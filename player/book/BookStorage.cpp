#include "player/book/BookStorage.h"

#include "engine/platform/FileUtils.h"

const char* BookStorage::archiveExtension(int kind) {
    switch (kind) {
    case ExpansionFile:
        return ".obb";
    case ZipFile:
        return ".zip";
    default:
        return "";
    }
}

bool BookStorage::splitArchivePath(const std::string& path, const std::string& extension, ArchiveEntry& out) {
    if (extension.empty()) return false;
    size_t at = path.find(extension);
    if (at == std::string::npos) return false;
    size_t end = at + extension.size();
    out.archive = path.substr(0, end);
    // The one separator character after the extension belongs to neither part.
    out.entry = end + 1 <= path.size() ? path.substr(end + 1) : std::string();
    return true;
}

bool BookStorage::readFile(const std::string& fullPath, int kind, std::vector<unsigned char>& out) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (kind == ExpansionFile || kind == ZipFile) {
        ArchiveEntry where;
        if (!splitArchivePath(fullPath, archiveExtension(kind), where)) return false;
        return files->getFileDataFromZip(where.archive, where.entry, out);
    }
    return files->getFileData(fullPath, out);
}
