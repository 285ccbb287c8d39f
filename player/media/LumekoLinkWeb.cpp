/*
 * Turns the text of a link action into an address and has it opened during construction.
 */
#include "player/media/LumekoLinkWeb.h"

#include "player/media/URLOpener.h"

#include <algorithm>
#include <cctype>

namespace {
bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
} // namespace

std::string LumekoLinkWeb::urlFromLinkText(const char* text) {
    std::string url = text ? text : "";
    url.erase(std::remove_if(url.begin(), url.end(), [](char c) { return c == ' ' || c == '\n'; }),
              url.end());
    // A link that already names its scheme is kept; "https://x" must not become "http://https://x".
    if (!startsWithIgnoringCase(url, "http://") && !startsWithIgnoringCase(url, "https://"))
        url.insert(0, "http://");
    return url;
}

LumekoLinkWeb::LumekoLinkWeb(const char* text) {
    URLOpener().openURL(urlFromLinkText(text));
}

LumekoLinkWeb::~LumekoLinkWeb() = default;
