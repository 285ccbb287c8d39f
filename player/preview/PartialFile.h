#pragma once

#include <cstdio>
#include <string>

// A file being downloaded: written under a temporary name in the folder of its destination, and
// put in place of the destination (in one rename, so a reader sees the old file or the new one,
// never part of one) only by keep(). Without keep() it is deleted and the old file stays.
class PartialFile {
  public:
    explicit PartialFile(std::string destination);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Creates the temporary file; false with the reason when it cannot be.
    bool open(std::string& why);
    // Null before open().
    std::FILE* file() const { return m_file; }
    // Closes the temporary file and renames it over the destination; false with the reason (the
    // temporary file is then deleted).
    bool keep(std::string& why);

  private:
    void discard();

    std::string m_destination;
    std::string m_temporary;
    std::FILE* m_file = nullptr;
};
