#pragma once

#include "engine/base/RefPtr.h"

#include <list>
#include <string>
#include <vector>

namespace engine {

class ArchiveReader;

// File access for the engine and the player. Relative paths resolve against the resource
// directory, which the book launch sets to the book's storage path.
class FileUtils {
  public:
    static FileUtils* getInstance();
    static void destroyInstance();
    FileUtils();
    ~FileUtils();

    // Kept with a trailing '/' unless empty.
    void setResourceDirectory(const std::string& dir);
    const std::string& getResourceDirectory() const { return m_resourceDirectory; }

    static bool isAbsolutePath(const std::string& path);
    // An absolute path is returned unchanged; a relative one is joined to the resource directory.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& path) const;

    // Reads a whole file (relative paths resolved as above). false when it is missing, is not a
    // regular file (a folder, a device, a FIFO) or is unreadable; logs why. `mode` is accepted for
    // the callers' sake; reads are always binary.
    bool getFileData(const std::string& path, std::vector<unsigned char>& out, const char* mode = "rb") const;
    // The same read without a log line: false with the line it would have logged in `why`.
    bool readFile(const std::string& path, std::vector<unsigned char>& out, std::string& why) const;
    // Reads one entry of a zip archive. false when the archive is missing or corrupt or the entry
    // is missing, not a regular file or unreadable; logs why.
    bool getFileDataFromZip(const std::string& zipPath, const std::string& entry,
                            std::vector<unsigned char>& out);
    // The same read without a log line: false with the line it would have logged in `why`.
    bool readZipEntry(const std::string& zipPath, const std::string& entry, std::vector<unsigned char>& out,
                      std::string& why);

    // The archive at `path`, opened on first use and kept open: a book reads all its files from
    // one archive, and opening it scans its whole directory. An archive replaced on disk is opened
    // afresh. Null when it cannot be opened; logs why.
    RefPtr<ArchiveReader> openArchive(const std::string& path);
    // The same without a log line: null with the reason in `why`.
    RefPtr<ArchiveReader> openArchive(const std::string& path, std::string& why);
    // Closes the kept archives (their readers stay valid while someone holds them).
    void closeArchives();

    // A writable folder for the engine's own files (created when missing), with a trailing '/'.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path) { m_writablePath = path; }

  private:
    struct OpenArchive;

    std::string m_resourceDirectory;
    // Most recently used first.
    std::list<OpenArchive> m_archives;
    std::string m_writablePath;
};

} // namespace engine
