#pragma once

// The inspector's page keys: turns the book from its current page to the next (step 1) or the
// previous (step -1) page that can be built, the way a page-change action turns it
// (Book::goToPage), with no transition: the destination replaces the page at the next frame.
// Pages of a kind the player cannot build are passed over.
class PageStepper {
  public:
    // The page number turned to; -1 when there is no book page on screen or no page that way.
    static int turn(int step);
};
