#pragma once

class Book;
class BookProperties;

// Fills the book singleton from the document's records and builds its first page. Keeps no state.
class BookFactory {
  public:
    // Page records inherit the book's orientation (when 0) and view type (when 3), in place.
    // A book without pages, or whose first page cannot be built, has no current page.
    static Book* bookWithProperties(BookProperties* properties);
};
