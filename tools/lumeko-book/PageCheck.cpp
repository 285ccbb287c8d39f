/*
 * Builds findings for the page rules from zero-based element and action indexes, filling scope,
 * tag and action word out of the page's layout and records. The three makers build on one another,
 * each narrowing the scope of the one before, and report() adds the words and appends the result
 * to the shared list.
 */
#include "tools/lumeko-book/PageCheck.h"

#include "player/document/ActionProperties.h"
#include "player/document/NodeProperties.h"

#include <utility>

// The header must keep layout declared before graph: members are initialised in declaration order,
// and the graph is built from the finished layout. The object keeps references, so the records,
// probe, atlases, settings and findings list must outlive it.
PageCheck::PageCheck(int pageIndex, const BookProperties& bookRecord, const PageProperties& pageRecord,
                     const BookStorage& bookFiles, BookFileProbe& fileProbe, ReadingAtlases& readingAtlases,
                     const CheckSettings& checkSettings, std::vector<CheckFinding>& findings)
    : page(pageIndex), book(bookRecord), record(pageRecord), files(bookFiles), probe(fileProbe),
      atlases(readingAtlases), settings(checkSettings), layout(bookRecord, pageRecord, bookFiles, fileProbe),
      graph(bookRecord, layout), out(findings) {}

CheckFinding PageCheck::atPage(const char* rule) const {
    CheckFinding finding;
    finding.scope = CheckFinding::Scope::Page;
    finding.rule = rule;
    finding.page = page;
    return finding;
}

CheckFinding PageCheck::atElement(const char* rule, int element) const {
    CheckFinding finding = atPage(rule);
    finding.scope = CheckFinding::Scope::Element;
    finding.tag = layout.element(element).record->tag;
    return finding;
}

CheckFinding PageCheck::atAction(const char* rule, int element, int action) const {
    CheckFinding finding = atElement(rule, element);
    finding.scope = CheckFinding::Scope::Action;
    finding.action = action + 1;
    finding.actionType = actionWord(element, action);
    return finding;
}

void PageCheck::report(CheckFinding finding, std::string what, std::string fix) {
    finding.what = std::move(what);
    finding.fix = std::move(fix);
    out.push_back(std::move(finding));
}

std::string PageCheck::actionWord(int element, int action) const {
    // actionWords starts empty, so both levels are checked before indexing. The number below is
    // read from the record unchecked, so the action must exist there.
    if (size_t(element) < actionWords.size() && size_t(action) < actionWords[size_t(element)].size())
        return actionWords[size_t(element)][size_t(action)];
    return std::to_string(layout.element(element).record->actions[size_t(action)]->type);
}

std::string PageCheck::actionList(const std::vector<int>& actions) {
    std::string text = actions.size() == 1 ? "action " : "actions ";
    for (size_t i = 0; i < actions.size(); ++i) {
        // The last item is joined by "and": {0, 2} gives "actions 1 and 3".
        if (i > 0) text += i + 1 == actions.size() ? " and " : ", ";
        text += std::to_string(actions[i] + 1);
    }
    return text;
}
