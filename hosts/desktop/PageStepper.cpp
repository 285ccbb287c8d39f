/*
 * Looks from the current page in one direction for the nearest page that can be built and turns
 * the book to it at once.
 */
#include "hosts/desktop/PageStepper.h"

#include "player/book/Book.h"
#include "player/book/PageFactory.h"
#include "player/document/ActionProperties.h"

#include <algorithm>
#include <vector>

namespace {
// The transition kind that replaces the scene at once.
constexpr int kAtOnce = 0;
} // namespace

int PageStepper::turn(int step) {
    Book* book = Book::existingBook();
    if (!book || !book->getCurrentPage() || step == 0) return -1;
    const std::vector<PageProperties*>& pages = book->getPages();
    const int count = std::min(book->getPageCount(), static_cast<int>(pages.size()));
    // Only the sign of step counts: 5 moves on by one page, just as 1 does.
    int index = book->currentPageNumber() + (step > 0 ? 1 : -1);
    while (index >= 0 && index < count && !PageFactory::canBuildPage(pages[index]))
        index += step > 0 ? 1 : -1;
    if (index < 0 || index >= count) return -1;
    ActionProperties turn;
    turn.destPageNumber = index;
    turn.pageTransitionType = kAtOnce;
    turn.duration = 0;
    book->goToPage(&turn);
    // Asking the book again tells whether it took the turn; if it stayed where it was, the answer
    // is -1.
    return book->currentPageNumber() == index ? index : -1;
}
