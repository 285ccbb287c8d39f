/*
 * Fills the shared book from the record tree, passing book-wide defaults down to the page records
 * before the first page is built from one of them.
 */
#include "player/book/BookFactory.h"

#include "engine/base/Types.h"
#include "player/book/Book.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageFactory.h"
#include "player/document/BookProperties.h"

Book* BookFactory::bookWithProperties(BookProperties* properties) {
    Book* book = Book::sharedBook();
    if (!properties) return book;
    book->setPageCount(static_cast<int>(properties->pages.size()));
    book->setVersion(properties->version);
    book->setSize(engine::Size(float(properties->resolutionWidth), float(properties->resolutionHeight)));
    // The singleton may still list an earlier book's pages; keeping them would shift every index
    // and break the match with the page count that page turns assert.
    book->getPages().clear();
    for (const auto& page : properties->pages) {
        if (page->orientation == PageOrientationUnspecified) page->orientation = properties->orientation;
        if (page->viewType == ViewTypeUnspecified) page->viewType = properties->viewType;
        book->getPages().push_back(page.get());
    }
    if (!book->getPages().empty()) {
        PageProperties* first = book->getPages().front();
        if (LumekoPage* page = PageFactory::pageWithProperties(first->pageNumber, first)) book->addPage(page);
    }
    return book;
}
