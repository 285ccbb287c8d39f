// lumeko-book: the author's tool for looking at a book the way the player reads it.

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "player/document/BookParser.h"
#include "tools/lumeko-book/BookJsonWriter.h"
#include "tools/lumeko-book/BookSource.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

void printUsage() {
    std::fputs("usage: lumeko-book inspect BOOK\n"
               "  BOOK: a folder with book.xml, a book.xml, a .zip holding the book, or a path through an\n"
               "        archive such as title.zip/book/\n"
               "  inspect  prints the record tree as the player reads it, as JSON\n",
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

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "inspect") == 0) {
        engine::setLogSink(logToStderr);
        return inspect(argv[2]);
    }
    printUsage();
    return 2;
}
