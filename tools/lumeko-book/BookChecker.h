#pragma once

#include "tools/lumeko-book/BookFileProbe.h"
#include "tools/lumeko-book/CheckFinding.h"
#include "tools/lumeko-book/CheckSettings.h"
#include "tools/lumeko-book/PageBudget.h"
#include "tools/lumeko-book/ReadingAtlases.h"

#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

class ActionProperties;
class BookProperties;
class BookStorage;
class NodeProperties;
class PageProperties;

// Finds what an author should fix in a book: a document the player cannot play at all (no book
// element, no pages, a first page the player cannot show), files the book names that its storage
// lacks or that lie outside it, pictures, sounds and fonts that do not decode, sheets cut into grids
// and animations of more frames than the player plays, words the reader does not know (and so replaced), and
// numbers that point at nothing; then, on every page the player builds, the page rules: dead ends
// of its state chains, touch actions no touch starts, hot zones, elements off the page, drags
// that swipe, puzzles with nowhere to spread their pieces, and the page's budget. The records come from the
// player's own reader; the raw document is read beside them for the words the records cannot show (a
// fallen-back word reads as a known value). One line per problem, in document order:
//   book: PROBLEM
//   page N: PROBLEM
//   page N, element TAG: PROBLEM
//   page N, element TAG, action K (TYPE): PROBLEM
// N counts pages from 0 in document order, as change-page destinations do; K counts an element's
// actions from 1.
class BookChecker {
  public:
    BookChecker(const BookProperties& book, const pugi::xml_document& document, const BookStorage& files,
                const CheckSettings& settings);

    // The problems of the book's records and files, then, page by page, what the page rules find
    // (dead ends, touches that cannot land, layout, budget).
    std::vector<CheckFinding> check();
    // Each page's budget figures, as the budget rule measured them during check().
    const std::vector<PageBudget::Figures>& budgets() const { return m_budgets; }
    // "6 pages, 87 objects, 140 actions: no problems" (or "...: 3 problems").
    static std::string summary(const BookProperties& book, size_t problems);

  private:
    // The book element as the reader finds it; an empty node when there is none.
    pugi::xml_node bookElement() const;
    void checkBook();
    void checkPage(const PageProperties& page, const pugi::xml_node& raw);
    // The rules of a page as the player builds it (`elements` are its raw elements in order).
    void checkPageRules(const PageProperties& page, const std::vector<pugi::xml_node>& elements);
    void checkElement(const PageProperties& page, const NodeProperties& node, const pugi::xml_node& raw);
    void checkAction(const PageProperties& page, const ActionProperties& action, const pugi::xml_node& raw);
    void checkActionFiles(const ActionProperties& action);
    // A sheet grid that makes no sense over the element's picture (the player shows it whole).
    void checkSheetGrid(const NodeProperties& node);
    // An animation of more frames than the player plays.
    void checkFrameCount(const ActionProperties& action);
    void checkWords(const pugi::xml_node& raw);
    // `joined` names are already prefixed with the resource directory by the reader.
    void requireFile(const char* kind, const char* name, bool joined);
    bool pageHasTag(const PageProperties& page, int tag) const;
    void report(const char* rule, const std::string& problem, const std::string& fix);

    const BookProperties& m_book;
    const pugi::xml_document& m_document;
    const BookStorage& m_files;
    BookFileProbe m_probe;
    ReadingAtlases m_atlases;
    const CheckSettings m_settings;
    std::vector<CheckFinding> m_problems;
    std::vector<PageBudget::Figures> m_budgets;
    // Where the record being checked is: its page, element and action.
    CheckFinding m_where;
};
