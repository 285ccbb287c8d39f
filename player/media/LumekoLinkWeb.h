#pragma once

#include "player/objects/LumekoObject.h"

#include <string>

// Opens a web link from a link action: built around one link text, it opens the link at once.
class LumekoLinkWeb : public LumekoObject {
  public:
    explicit LumekoLinkWeb(const char* text);
    ~LumekoLinkWeb() override;

    // The address the host is given: the text without spaces and line feeds, with "http://" in
    // front unless it already begins with "http://" or "https://" (any letter case).
    static std::string urlFromLinkText(const char* text);
};
