/*
 * Puts the output of a check together in a fixed order: findings, then budget figures if asked
 * for, then one summary. The JSON setting picks the form of every line alike, so text and JSON
 * never mix in a report.
 */
#include "tools/lumeko-book/CheckReport.h"

#include "player/document/BookProperties.h"
#include "player/document/PageProperties.h"
#include "tools/lumeko-book/BookChecker.h"
#include "tools/lumeko-book/JsonWriter.h"

namespace {

// Counts elements and actions by walking the pages; the problem count is passed in, since the book
// itself does not hold it.
std::string summaryJson(const BookProperties& book, size_t problems) {
    int objects = 0, actions = 0;
    for (const auto& page : book.pages) {
        objects += int(page->objects.size());
        for (const auto& node : page->objects)
            actions += int(node->actions.size());
    }
    JsonWriter out(true);
    out.beginObject();
    out.key("summary");
    out.beginObject();
    out.member("pages", int(book.pages.size()));
    out.member("objects", objects);
    out.member("actions", actions);
    out.member("problems", static_cast<long long>(problems));
    out.member("line", std::string_view(BookChecker::summary(book, problems)));
    out.endObject();
    out.endObject();
    return out.str();
}

} // namespace

std::string CheckReport::write(const std::vector<CheckFinding>& findings,
                               const std::vector<PageBudget::Figures>& budgets, const BookProperties& book,
                               const CheckSettings& settings) {
    std::string out;
    for (const CheckFinding& finding : findings)
        out += (settings.json ? finding.json() : finding.text()) + "\n";
    // Budget figures are information and do not add to the problem count below, which is the
    // number of findings.
    if (settings.budget)
        for (const PageBudget::Figures& figures : budgets)
            out += (settings.json ? figures.json() : figures.text()) + "\n";
    // Written even when there are no findings, so the report is never empty.
    out +=
        (settings.json ? summaryJson(book, findings.size()) : BookChecker::summary(book, findings.size())) +
        "\n";
    return out;
}
