/*
 * Reads and writes the text list of a book's files and decides which paths and digests are
 * acceptable. parse cuts the text into lines, passes each path through whyRefused and sorts the
 * lines into entries and problems, so one bad line does not spoil the rest. The two digest
 * comparisons both look at the hash through comparedPart. Nothing here touches the disk.
 */
#include "player/preview/FilesList.h"

#include "engine/base/TextEscape.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kDocumentName = "book.xml";
constexpr size_t kComparedHashLength = 32;

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // char may be signed; without the cast, bytes from 0x80 up, as in UTF-8 names, would be
        // negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

std::vector<std::string_view> segmentsOf(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // Empty parts are kept so that whyRefused can see them: "images/" gives "images" and "",
        // "a//b" gives "a", "" and "b". The views point into path.
        segments.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return segments;
        start = slash + 1;
    }
}

std::string_view comparedPart(std::string_view hash) {
    // Cutting at 32 drops what may follow the digest, such as the carriage return of a CRLF line;
    // a shorter hash stays as it is.
    return hash.substr(0, kComparedHashLength);
}

} // namespace

const std::vector<std::string>& FilesList::folders() {
    // The downloader makes its subfolders from these names and whyRefused accepts paths by them,
    // so a change here alters both.
    static const std::vector<std::string> names = {"images", "sounds", "videos", "fonts"};
    return names;
}

std::string FilesList::whyRefused(std::string_view path) {
    if (path.empty()) return "an empty path";
    if (path.front() == '/') return "an absolute path";
    if (hasControlCharacter(path)) return "a control character in the path";
    if (path.find('\\') != std::string_view::npos) return "a backslash in the path";
    const std::vector<std::string_view> segments = segmentsOf(path);
    for (std::string_view segment : segments) {
        if (segment == "..") return "a \"..\" in the path";
        if (segment.empty() || segment == ".") return "an empty or \".\" part in the path";
    }
    if (segments.size() == 1) return path == kDocumentName ? "" : "outside images, sounds, videos and fonts";
    if (segments.size() > 2) return "nested deeper than images, sounds, videos and fonts";
    const auto& names = folders();
    if (std::find(names.begin(), names.end(), segments[0]) == names.end())
        return "outside images, sounds, videos and fonts";
    // A file with this prefix would be deleted by the downloader's clean-up at the start of the
    // next download.
    if (segments[1].rfind(kPartialPrefix, 0) == 0) return "a name the download keeps for its own files";
    return "";
}

FilesList::Parsed FilesList::parse(std::string_view text, size_t maxLineBytes) {
    Parsed out;
    size_t start = 0;
    size_t number = 0;
    while (true) {
        ++out.lineReads;
        ++number;
        const size_t end = text.find('\n', start);
        // For "book.xml\tab\nimages/a.png\tcd" the first pass gives an entry and the second ends
        // here with a problem, lineReads being 2.
        if (end == std::string_view::npos) {
            // Only a line ended by its line feed is an entry.
            if (start < text.size())
                out.problems.push_back("files.list line " + std::to_string(number) +
                                       " has no line feed at its end: left out");
            return out;
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::string where = "files.list line " + std::to_string(number);
        if (line.size() > maxLineBytes) {
            out.problems.push_back(where + " is longer than " + std::to_string(maxLineBytes) +
                                   " bytes: left out");
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            // Blank lines, with or without a carriage return, are skipped without a problem.
            if (!line.empty() && line != "\r") out.problems.push_back(where + " has no tab: left out");
            continue;
        }
        std::string_view path = line.substr(0, tab);
        if (std::string why = whyRefused(path); !why.empty()) {
            out.problems.push_back(where + ", " + engine::printableText(path) + ": " + why + ": left out");
            continue;
        }
        out.entries.push_back({std::string(path), std::string(line.substr(tab + 1)), number});
    }
}

bool FilesList::isUpToDate(std::string_view digest, std::string_view hash) {
    return comparedPart(hash) == digest;
}

bool FilesList::isFileNamed(std::string_view digest, std::string_view hash) {
    const std::string_view part = comparedPart(hash);
    // The size test comes first because std::equal takes no end for digest and would read past a
    // shorter one.
    return part.size() == digest.size() &&
           std::equal(part.begin(), part.end(), digest.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string FilesList::line(std::string_view path, std::string_view digest) {
    std::string out;
    out.reserve(path.size() + digest.size() + 2);
    out.append(path).append("\t").append(digest).append("\n");
    return out;
}
