#pragma once

#include "engine/platform/PictureSource.h"
#include "player/document/PropertyTypes.h"

#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// Where a book's files live and how they are read: a plain folder, a zip file or an expansion file
// (".obb"). The book path is the folder that holds "book.xml": a folder of the file system, or an
// archive followed by the folder inside it ("/d/title.zip/book/"). Paths through an archive are
// split after the first ".zip" or ".obb" into the archive and the entry behind the one separator
// that follows it.
//
// Every file a book names is read through here, and only from inside the book: a name that leads
// out of the book path ("../../x", an absolute path, a symbolic link that points elsewhere) is
// refused with a warning naming it, in every storage kind alike.
class BookStorage {
  public:
    struct ArchiveEntry {
        std::string archive; // up to and including the extension
        std::string entry;   // after the separator that follows the extension
    };

    // Finds the book a user names: a folder holding book.xml (or book.xml itself); a .zip or .obb
    // archive holding book.xml at its root or in its one folder; or a path through such an archive
    // into a folder ("title.zip/book/"). The path is made absolute. Never fails: a book that cannot
    // be played still gets a kind and a book path, and problem() says what is wrong.
    static BookStorage locate(const std::string& book);
    // The book being played: the storage kind the launch recorded on the book, and the engine's
    // resource directory as the book path.
    static BookStorage current();
    // Storage the host described: its kind and book path (ending in a separator).
    BookStorage(ResourceType kind, std::string bookPath);
    BookStorage() = default;

    ResourceType kind() const { return m_kind; }
    const std::string& bookPath() const { return m_bookPath; }
    // The archive file of the zip and expansion kinds; empty for a folder.
    const std::string& archivePath() const { return m_archivePath; }
    bool useZipFile() const { return m_kind == ResourceTypeZipFile; }
    bool hasDownloadedExpansionFile() const { return m_kind == ResourceTypeExpansionFile; }
    // The book path followed by "book.xml".
    std::string documentPath() const;

    bool isPlayable() const { return m_problem.empty(); }
    // Why the book cannot be played, in one line for the user; empty when it can.
    const std::string& problem() const { return m_problem; }

    // The bytes of "book.xml"; false when it cannot be read (the engine logs why).
    bool readDocument(std::vector<unsigned char>& out) const;

    // The book path followed by a name from the document; a name the reader already made full (a
    // resource path) stays as it is.
    std::string fullPath(const std::string& name) const;
    // Whether a full path stays inside the book once "..", separators and symbolic links are
    // resolved. Says nothing about whether the file exists.
    bool isInside(const std::string& fullPath) const;
    // isInside, with the warning of a refusal logged.
    bool admits(const std::string& fullPath) const;
    // What a full path names, as an author would want to hear it.
    enum class FileState { Outside, Missing, NotRegularFile, Present };
    FileState fileState(const std::string& fullPath) const;
    // Whether a full path names a file of the book (inside it, and there as a regular file).
    bool contains(const std::string& fullPath) const { return fileState(fullPath) == FileState::Present; }
    // Reads a whole book file by its full path, from the folder or out of the archive. false when
    // it lies outside the book (logged here) or is missing or unreadable (the engine logs why).
    bool readFile(const std::string& fullPath, std::vector<unsigned char>& out) const;
    // The picture `name` (relative to the book path) as a texture, through the engine's texture
    // cache: a folder's picture is cached under its full path, an archive's under its entry name,
    // so a picture is read and decoded once. Null when it is refused, missing or does not decode
    // (logged).
    engine::Texture2D* textureForPath(const std::string& name) const;
    // The key textureForPath caches the picture `name` under and where its bytes are, without
    // reading them; false (nothing logged) when it lies outside the book.
    bool pictureSource(const std::string& name, std::string& key, engine::PictureSource& source) const;
    // The name to hand the engine's labels for the font `name` (a file of the book, found as the
    // labels find one, or a family name): a family name or a folder's font file as it is; an
    // archive's font file read out of the archive and handed to the labels as bytes under its full
    // path. "" (the fallback font) when the file lies outside the book, or names no file of the
    // book, or does not open as a font (each logged with the font and the book).
    std::string fontName(const std::string& name) const;

    // The storage kind and the version of the book being played (folder and 0 without a book).
    static ResourceType currentKind();
    static float currentVersion();

    // ".obb" for an expansion file, ".zip" for a zip file, "" for a folder.
    static const char* archiveExtension(int kind);
    // Splits `path` at the first occurrence of `extension`. false when the extension does not occur.
    static bool splitArchivePath(const std::string& path, const std::string& extension, ArchiveEntry& out);

  private:
    bool isArchive() const { return m_kind != ResourceTypeFolder; }
    // Where a full path leads: the file to read (folder) or the archive and the entry with "." and
    // ".." resolved. false when that lies outside the book.
    bool placeOf(const std::string& fullPath, ArchiveEntry& out) const;
    void refuse(const std::string& path) const;
    // The labels' name of the archive's font file at `fullPath` (`name` in the book); "" when it
    // cannot be read or does not open (logged).
    std::string archiveFont(const std::string& fullPath, const std::string& name) const;
    void locateArchive(const std::string& archive, const std::string& innerFolder);

    ResourceType m_kind = ResourceTypeFolder;
    std::string m_bookPath;
    std::string m_archivePath;
    // For the archive kinds: the book's folder inside the archive ("" or ending in '/').
    std::string m_innerFolder;
    std::string m_problem;
};
