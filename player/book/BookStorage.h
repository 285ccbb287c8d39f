#pragma once

#include <string>
#include <vector>

// Where a book's files live: a plain folder, an expansion file (".obb") or a zip file. Paths into
// an archive run through it ("/d/b.zip/book/a.png"); they are split after the first ".zip" or
// ".obb" into the archive and the entry behind the one separator that follows it.
class BookStorage {
  public:
    // Storage kinds, as the launch records them on the book.
    enum Kind { Folder = 0, ExpansionFile = 1, ZipFile = 2 };

    struct ArchiveEntry {
        std::string archive; // up to and including the extension
        std::string entry;   // after the separator that follows the extension
    };

    // ".obb" for an expansion file, ".zip" for a zip file, "" for a folder.
    static const char* archiveExtension(int kind);

    // Splits `path` at the first occurrence of `extension`. false when the extension does not occur.
    static bool splitArchivePath(const std::string& path, const std::string& extension, ArchiveEntry& out);

    // Reads a whole book file: from the file system for a folder book, out of the archive for the
    // archive kinds. false when the file or entry is missing or unreadable (the engine logs why).
    static bool readFile(const std::string& fullPath, int kind, std::vector<unsigned char>& out);
};
