/*
 * Reads from the archive when an entry is named, otherwise from the plain file, through the shared
 * FileUtils.
 */
#include "engine/platform/PictureSource.h"

#include "engine/platform/FileUtils.h"

namespace engine {

bool PictureSource::read(std::vector<unsigned char>& out, std::string& why) const {
    FileUtils* files = FileUtils::getInstance();
    return isArchiveEntry() ? files->readZipEntry(path, entry, out, why) : files->readFile(path, out, why);
}

} // namespace engine
