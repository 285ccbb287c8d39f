#pragma once

#include <memory>
#include <set>
#include <string>

// Answers whether a file named by a book is in the book's storage: its folder, or the archive
// (and inner folder) it is read from. Names are relative to the book's resource directory, the
// way the player joins them.
class BookFileIndex {
  public:
    explicit BookFileIndex(const std::string& resourceDirectory);

    bool contains(const std::string& relativeName) const;
    // The name relative to the resource directory, for a path the reader already joined to it.
    std::string relativeName(const std::string& path) const;

  private:
    std::string m_resourceDirectory;
    bool m_inArchive = false;
    // The inner folder of the archive ("" or ending in '/') and the archive's entry names.
    std::string m_innerFolder;
    std::set<std::string> m_entries;
};
