#include "tools/lumeko-book/serve/HttpServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The path is decoded before it is looked up among the book's files (only listed paths are
// served, so a decoded "../" finds nothing); an escape that does not decode refuses the request.
TEST(HttpServerPath, EscapesAreDecodedAndBrokenOnesRefused) {
    struct Case {
        const char* target;
        bool read;
        const char* path;
    };
    const Case cases[] = {
        {"images/a%20b.png", true, "images/a b.png"},
        {"%2e%2e/%2E%2E/etc/passwd", true, "../../etc/passwd"},
        {"plain", true, "plain"},
        {"%", false, ""},
        {"%2", false, ""},
        {"%zz", false, ""},
        {"%+1", false, ""},
        {"a%00b", false, ""},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_EQ(HttpServer::decodePath(c.target, path), c.read) << c.target;
        if (c.read) {
            EXPECT_EQ(path, c.path) << c.target;
        }
    }
}

} // namespace
