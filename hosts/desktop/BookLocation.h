#pragma once

#include <string>

// Where the book that lumeko-player was given lives, in the terms the host answers the player's
// launch questions with: the book path (ending in '/', "book.xml" is appended to it) and the
// storage kind.
class BookLocation {
  public:
    enum class Kind { Folder, Zip, Expansion };

    // Reads BOOK: a folder holding book.xml (or book.xml itself); a .zip or .obb archive holding
    // book.xml at its root or in its one folder; or a path through such an archive into a folder
    // ("title.zip/book/"). Never fails: a location that cannot be played still gets the answers
    // the host would give for it, and problem() says what is wrong.
    static BookLocation resolve(const std::string& book);

    Kind kind() const { return m_kind; }
    const std::string& bookPath() const { return m_bookPath; }
    // The archive file for the zip and expansion kinds; empty for a folder.
    const std::string& archivePath() const { return m_archivePath; }
    bool useZipFile() const { return m_kind == Kind::Zip; }
    bool hasDownloadedExpansionFile() const { return m_kind == Kind::Expansion; }

    bool isPlayable() const { return m_problem.empty(); }
    // Why the book cannot be played, in one line for the user; empty when it can.
    const std::string& problem() const { return m_problem; }

  private:
    void resolveArchive(const std::string& archive, const std::string& innerFolder);

    Kind m_kind = Kind::Folder;
    std::string m_bookPath;
    std::string m_archivePath;
    std::string m_problem;
};
