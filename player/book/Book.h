#pragma once

#include "engine/base/Ref.h"

class LumekoPage;

// The book singleton: the run-time book that the launch fills from the document. This is the part
// the launch and the host's entry points rely on; the page list, page building and page turning
// come with the book runtime.
class Book : public engine::Ref {
  public:
    // The instance, created on first use.
    static Book* sharedBook();
    // The instance if one exists, else null; never creates one (the host's entry points ask "does
    // a book exist" without making one).
    static Book* existingBook();

    // Clears the singleton. The current and previous pages are not deleted here: whoever deletes
    // the book deals with them first.
    ~Book() override;

    // The page on screen; null while the book has no page.
    LumekoPage* getCurrentPage() const { return m_currentPage; }

    // Storage kind found by the launch (0 folder, 1 expansion file, 2 zip file); read by whatever
    // loads the book's pictures and sounds.
    void setResourceType(int type) { m_resourceType = type; }
    int getResourceType() const { return m_resourceType; }

  private:
    Book() = default;

    LumekoPage* m_currentPage = nullptr; // not owned here yet
    int m_resourceType = 0;
};
