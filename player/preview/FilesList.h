#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// "files.list", the list of a book's files that live preview fetches: one entry a line, the file's
// path relative to the book folder, a tab, the file's MD5 digest as 32 lower-case hexadecimal
// digits, a line feed. The authoring tool writes it, the downloader reads it; both sides use this
// one class, so what the tool offers is what the device keeps.
class FilesList {
  public:
    struct Entry {
        std::string path;
        std::string hash; // everything after the tab (a carriage return included)
        size_t line = 0;  // counted from 1
    };
    struct Parsed {
        // Only entries whose path the preview folder may hold.
        std::vector<Entry> entries;
        // One line per entry left out, saying which and why.
        std::vector<std::string> problems;
        // The line reads a line-by-line pass makes: every line feed ends one, and the rest of the
        // text (empty after a final line feed) is one more.
        size_t lineReads = 0;
    };

    // A line longer than `maxLineBytes` (line feed not counted), a line without a tab, a path the
    // preview folder does not keep and a last line without its line feed are left out.
    static Parsed parse(std::string_view text, size_t maxLineBytes);

    // Why the preview folder does not keep a file at `path`; empty when it does. It keeps
    // "book.xml" and the files directly inside "images", "sounds", "videos" and "fonts"; nothing
    // absolute, nothing with "..", nothing nested deeper or elsewhere.
    static std::string whyRefused(std::string_view path);
    static const std::vector<std::string>& folders();

    // Whether a local file whose digest is `digest` is up to date with the entry's hash: the first
    // 32 characters of the hash, compared with regard to letter case (an upper-case hash never
    // matches, so such a file is fetched every time).
    static bool isUpToDate(std::string_view digest, std::string_view hash);
    // Whether fetched bytes with digest `digest` are the file the entry names: the first 32
    // characters of the hash, compared without regard to letter case.
    static bool isFileNamed(std::string_view digest, std::string_view hash);

    // One entry as the list holds it, line feed included.
    static std::string line(std::string_view path, std::string_view digest);

    // Prefix of the temporary files a download writes before it keeps them.
    static constexpr const char* kPartialPrefix = ".lumeko-part-";
};
