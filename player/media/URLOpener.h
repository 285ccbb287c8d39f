#pragma once

#include <string>

// Hands a web address to the host, which opens it in a browser.
class URLOpener {
  public:
    void openURL(const std::string& url);
};
