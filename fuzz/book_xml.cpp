// Feeds arbitrary bytes to the book document reader: whatever the bytes, reading must end with a
// record tree that can be walked and deleted.

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "player/document/BookParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const char*, const char*) {});
        return true;
    }();
    (void)quiet;

    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->parseXMLFileWithPropertiesData(data, size);
    std::unique_ptr<BookProperties> book = parser->takeBookProperties();
    if (!book) __builtin_trap();
    size_t records = 0;
    for (const auto& page : book->pages) {
        for (const auto& node : page->objects)
            records += 1 + node->actions.size();
    }
    return records > SIZE_MAX - 1 ? 1 : 0;
}
