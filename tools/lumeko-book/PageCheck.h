#pragma once

#include "tools/lumeko-book/CheckFinding.h"
#include "tools/lumeko-book/CheckSettings.h"
#include "tools/lumeko-book/PageLayout.h"
#include "tools/lumeko-book/ReadingAtlases.h"
#include "tools/lumeko-book/StateGraph.h"

#include <string>
#include <vector>

class BookProperties;
class BookStorage;
class PageProperties;

// What the page rules look at and where they write: one page's records, the page as the player
// would build it and the states its actions reach, the check's settings, and the findings.
struct PageCheck {
    PageCheck(int pageIndex, const BookProperties& book, const PageProperties& record,
              const BookStorage& files, BookFileProbe& probe, ReadingAtlases& atlases,
              const CheckSettings& settings, std::vector<CheckFinding>& out);

    // A finding about the page, one of its elements, or one action of an element (from 0).
    CheckFinding atPage(const char* rule) const;
    CheckFinding atElement(const char* rule, int element) const;
    CheckFinding atAction(const char* rule, int element, int action) const;
    void report(CheckFinding finding, std::string what, std::string fix = {});

    // The action's type as the document wrote it, else its number.
    std::string actionWord(int element, int action) const;
    // "action 2", "actions 1, 3 and 4": an element's actions (from 0), named as the findings count.
    static std::string actionList(const std::vector<int>& actions);

    const int page;
    const BookProperties& book;
    const PageProperties& record;
    const BookStorage& files;
    BookFileProbe& probe;
    // The atlases of the book's pictures as it is read.
    ReadingAtlases& atlases;
    const CheckSettings& settings;
    const PageLayout layout;
    const StateGraph graph;
    // The type word of each action of each element, as the document writes it.
    std::vector<std::vector<std::string>> actionWords;
    std::vector<CheckFinding>& out;
};
