#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "player/objects/LumekoObject.h"

#include <memory>
#include <vector>

class ActionProperties;
class LumekoPage;
class PagePictures;
class PageProperties;

// The run-time book, a singleton: the page records in document order, the page on screen and the
// one shown before it (kept alive for one more turn so the transition can still draw it), and a few
// book-wide values. Turning pages builds the destination page anew from its record.
class Book : public LumekoObject {
  public:
    // The instance, created on first use. Creating it resets touch routing: the page-object
    // dispatcher becomes the engine's only touch delegate.
    static Book* sharedBook();
    // The instance if one exists, else null; never creates one.
    static Book* existingBook();
    // Lets the instance go (with the pages it holds); nothing without one.
    static void destroyBook();

    // The page on screen; null while the book has no page.
    LumekoPage* getCurrentPage() const { return m_currentPage.get(); }
    LumekoPage* getPreviousPage() const { return m_previousPage.get(); }
    // Makes `page` the current page; the book holds a reference to it from now on.
    void addPage(LumekoPage* page);
    // The current page's number, or -1 without one.
    int currentPageNumber() const;

    // Turns to the page whose index is the action's destPageNumber with its transition and
    // duration. Ignored without a current page, for an index outside the book or equal to the
    // current page's number, and when the destination page cannot be built.
    void goToPage(ActionProperties* action);
    // Lets go of the previous and then the current page (leaving the book does so before the book
    // goes). A page an action still acts on lives until that action has ended or been stopped.
    void releasePages();

    // Storage kind found by the launch (0 folder, 1 expansion file, 2 zip file); read by whatever
    // loads the book's pictures and sounds.
    void setResourceType(int type) { m_resourceType = type; }
    int getResourceType() const { return m_resourceType; }

    float getVersion() const { return m_version; }
    void setVersion(float version) { m_version = version; }
    engine::Size getSize() const { return m_size; }
    void setSize(engine::Size size) { m_size = size; }
    // Not owned: the records belong to the book's record tree.
    std::vector<PageProperties*>& getPages() { return m_pages; }
    int getPageCount() const { return m_pageCount; }
    void setPageCount(int count) { m_pageCount = count; }
    // The pictures of the book's pages in the texture cache when a page needs them.
    PagePictures& getPictures() { return *m_pictures; }

  private:
    // Released through destroy…(), never deleted.
    ~Book() override;
    Book();

    float m_version = 0;
    engine::Size m_size{1024, 768};
    engine::RefPtr<LumekoPage> m_currentPage;
    // Released by the next turn.
    engine::RefPtr<LumekoPage> m_previousPage;
    std::vector<PageProperties*> m_pages;
    int m_pageCount = 0;
    int m_resourceType = 0;
    std::unique_ptr<PagePictures> m_pictures;
};
