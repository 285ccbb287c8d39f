// lumeko-book: the author's tool for looking at a book the way the player reads it.

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "player/document/BookParser.h"
#include "tools/lumeko-book/BookChecker.h"
#include "tools/lumeko-book/BookFileIndex.h"
#include "tools/lumeko-book/BookJsonWriter.h"
#include "tools/lumeko-book/BookSource.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

void printUsage() {
    std::fputs("usage: lumeko-book inspect BOOK\n"
               "       lumeko-book check BOOK\n"
               "  BOOK: a folder with book.xml, a book.xml, a .zip holding the book, or a path through an\n"
               "        archive such as title.zip/book/\n"
               "  inspect  prints the record tree as the player reads it, as JSON\n"
               "  check    prints one line per problem an author should fix, in document order:\n"
               "             page N: PROBLEM\n"
               "             page N, element TAG: PROBLEM\n"
               "             page N, element TAG, action K (TYPE): PROBLEM\n"
               "           N counts pages from 0 as change-page destinations do, K counts an element's\n"
               "           actions from 1; exit status 0 without problems, 1 with, 2 when the book\n"
               "           cannot be opened\n",
               stderr);
}

// Keeps log lines (the XML parser's verdict among them) off standard output, which holds the JSON;
// a clean parse says nothing.
void logToStderr(const char* tag, const char* message) {
    if (std::strcmp(message, "No error") != 0) std::fprintf(stderr, "%s: %s\n", tag, message);
}

int inspect(const std::string& bookPath) {
    BookSource::Document document;
    std::string error;
    if (!BookSource::open(bookPath, document, error)) {
        std::fprintf(stderr, "lumeko-book: %s\n", error.c_str());
        return 1;
    }
    engine::FileUtils::getInstance()->setResourceDirectory(document.resourceDirectory);
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->parseXMLFileWithPropertiesData(document.bytes.data(), document.bytes.size());
    std::unique_ptr<BookProperties> book = parser->takeBookProperties();
    const std::string json = BookJsonWriter::write(*book);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int check(const std::string& bookPath) {
    BookSource::Document document;
    std::string error;
    // A book that cannot be opened gets one line of its own; the file layer's lines would repeat it.
    engine::setLogSink([](const char*, const char*) {});
    const bool opened = BookSource::open(bookPath, document, error);
    engine::setLogSink(logToStderr);
    if (!opened) {
        std::fprintf(stderr, "lumeko-book: %s\n", error.c_str());
        return 2;
    }
    pugi::xml_document raw;
    const pugi::xml_parse_result parsed = raw.load_buffer(document.bytes.data(), document.bytes.size());
    if (!parsed) {
        // The player would show no pages at all; nothing below would be worth reading.
        std::fprintf(stderr, "lumeko-book: %s is not readable XML: %s at byte %lld\n",
                     document.documentPath.c_str(), parsed.description(),
                     static_cast<long long>(parsed.offset));
        return 2;
    }
    engine::FileUtils::getInstance()->setResourceDirectory(document.resourceDirectory);
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->parseXMLFileWithPropertiesData(document.bytes.data(), document.bytes.size());
    std::unique_ptr<BookProperties> book = parser->takeBookProperties();
    const BookFileIndex files(document.resourceDirectory);
    const std::vector<std::string> problems = BookChecker(*book, raw, files).check();
    for (const std::string& line : problems)
        std::printf("%s\n", line.c_str());
    if (std::fflush(stdout) != 0) return 2;
    return problems.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "inspect") == 0) {
        engine::setLogSink(logToStderr);
        return inspect(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) return check(argv[2]);
    printUsage();
    return 2;
}
