#pragma once

#include <string>
#include <vector>

// Finds and reads the "book.xml" of a book given as a folder, a book.xml path, a zip (or .obb)
// archive holding the book at its root or in its one folder, or a path through an archive such as
// "title.zip/book/".
class BookSource {
  public:
    // The document's bytes and the resource directory its relative paths resolve against (the form
    // the player uses: a folder, or an archive path followed by its inner folder).
    struct Document {
        std::vector<unsigned char> bytes;
        std::string resourceDirectory;
        std::string documentPath;
    };

    // false with a one-line reason when no book.xml can be found or read.
    static bool open(const std::string& book, Document& out, std::string& error);

  private:
    static bool openArchive(const std::string& archive, const std::string& innerFolder, Document& out,
                            std::string& error);
    // The folder inside an archive that holds book.xml ("" for the root), or false when there is
    // none or more than one candidate.
    static bool findBookFolderInArchive(const std::string& archive, std::string& folder, std::string& error);
};
