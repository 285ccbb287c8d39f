#pragma once

class LumekoPage;
class PageProperties;

// Builds one page from its record: the page itself, its physics settings, its elements (through
// the node factory) and its music. Keeps no state.
class PageFactory {
  public:
    // Only normal pages are built.
    static bool canBuildPage(const PageProperties* record);
    // Autoreleased; null for a page that is not a normal page (logged as "error :: wrong page type")
    // and for a page that memory ran out building (logged).
    static LumekoPage* pageWithProperties(int pageNumber, PageProperties* record);

  private:
    static LumekoPage* buildPage(int pageNumber, PageProperties* record);
};
