/*
 * Writes a file under a temporary name and gives it its real name once it is complete. The order
 * is open, writing through file(), then keep; without a successful keep, the destructor deletes
 * the temporary file.
 */
#include "player/preview/PartialFile.h"

#include "player/preview/FilesList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

PartialFile::PartialFile(std::string destination) : m_destination(std::move(destination)) {}

PartialFile::~PartialFile() {
    discard();
}

bool PartialFile::open(std::string& why) {
    const size_t slash = m_destination.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : m_destination.substr(0, slash + 1);
    // The temporary file sits in the destination's own folder because rename cannot cross file
    // systems.
    std::string pattern = folder + FilesList::kPartialPrefix + "XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        why = "cannot write in " + (folder.empty() ? std::string(".") : folder) + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; a book's files are as readable as any other of the folder.
    ::fchmod(fd, 0644);
    m_temporary = name.data();
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        why = std::string("cannot write a file: ") + std::strerror(errno);
        ::close(fd);
        discard();
        return false;
    }
    return true;
}

bool PartialFile::keep(std::string& why) {
    if (!m_file) {
        why = "nothing was written";
        return false;
    }
    // The data is forced to disk before the rename, so a crash should not leave a half-written
    // file under the real name.
    const bool flushed = std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (!flushed || closed != 0) {
        why = std::string("cannot write ") + m_destination + ": " + std::strerror(errno);
        discard();
        return false;
    }
    if (std::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        why = std::string("cannot put the file in place of ") + m_destination + ": " + std::strerror(errno);
        discard();
        return false;
    }
    // Forgetting the name leaves discard, which the destructor calls, nothing to delete.
    m_temporary.clear();
    return true;
}

void PartialFile::discard() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    if (!m_temporary.empty()) std::remove(m_temporary.c_str());
    m_temporary.clear();
}
