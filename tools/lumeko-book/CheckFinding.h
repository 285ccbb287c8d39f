#pragma once

#include <string>

// One thing `lumeko-book check` tells an author: where it is (the document, the book, a page, an
// element of a page, an action of an element), what is wrong and, where the checker can say it,
// how to fix it. The same finding is written as a line of text or as a JSON object.
struct CheckFinding {
    enum class Scope { Document, Book, Page, Element, Action };

    // The document reader's own line (which names where it is), "book: WHAT", "page N: WHAT", "page N,
    // element TAG: WHAT" or "page N, element TAG, action K (TYPE): WHAT", then "; fix: HOW" when there is a
    // fix.
    std::string text() const;
    // The finding as one line of JSON (without the line break): the fields below by name, the
    // scope's absent fields left out, and the text line as "line".
    std::string json() const;

    Scope scope = Scope::Book;
    // A short name of the rule that found it ("missing-file", "unreachable-state", ...), for a
    // tool that groups or hides findings.
    std::string rule;
    // The page counted from 0 in document order, as change-page destinations count.
    int page = -1;
    int tag = 0;
    // The action counted from 1 among its element's actions, and its type as the document wrote it.
    int action = 0;
    std::string actionType;
    std::string what;
    std::string fix;
};

// How to fix an action's target tag that names nothing (the record check and the dead-end rule
// both find one).
inline constexpr const char* kTargetTagFix =
    "give targetId the tag of an element of the page, -1 (its own element) or -2 (the page)";
