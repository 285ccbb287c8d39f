/*
 * Renders a finding as a line of text or as a JSON object. The scope decides which position fields
 * count: a page for pages, elements and actions, a tag for the last two, and an action number and
 * type for actions alone. Both forms use the same scope tests, and json() embeds the result of
 * text(), so the two cannot disagree.
 */
#include "tools/lumeko-book/CheckFinding.h"

#include "tools/lumeko-book/JsonWriter.h"

namespace {

// The switch has no default, so a compiler can warn when a new scope lacks a word; the final
// return covers values outside the enum.
const char* scopeWord(CheckFinding::Scope scope) {
    switch (scope) {
    case CheckFinding::Scope::Document:
        return "document";
    case CheckFinding::Scope::Book:
        return "book";
    case CheckFinding::Scope::Page:
        return "page";
    case CheckFinding::Scope::Element:
        return "element";
    case CheckFinding::Scope::Action:
        return "action";
    }
    return "book";
}

bool namesPage(CheckFinding::Scope scope) {
    return scope == CheckFinding::Scope::Page || scope == CheckFinding::Scope::Element ||
           scope == CheckFinding::Scope::Action;
}

bool namesElement(CheckFinding::Scope scope) {
    return scope == CheckFinding::Scope::Element || scope == CheckFinding::Scope::Action;
}

} // namespace

std::string CheckFinding::text() const {
    // The reader's own lines say where in the document they are.
    if (scope == Scope::Document) return what;
    std::string where;
    switch (scope) {
    case Scope::Book:
        where = "book";
        break;
    default:
        where = "page " + std::to_string(page);
        break;
    }
    // Each narrower scope extends the place, as in "page 0, element 2, action 1 (sound)".
    if (namesElement(scope)) where += ", element " + std::to_string(tag);
    if (scope == Scope::Action) where += ", action " + std::to_string(action) + " (" + actionType + ")";
    std::string line = where + ": " + what;
    if (!fix.empty()) line += "; fix: " + fix;
    return line;
}

std::string CheckFinding::json() const {
    JsonWriter out(true);
    out.beginObject();
    out.member("scope", std::string_view(scopeWord(scope)));
    out.member("rule", std::string_view(rule));
    if (namesPage(scope)) out.member("page", page);
    if (namesElement(scope)) out.member("tag", tag);
    if (scope == Scope::Action) {
        out.member("action", action);
        out.member("actionType", std::string_view(actionType));
    }
    out.member("what", std::string_view(what));
    // Left out when empty, so a reader must treat the key as optional.
    if (!fix.empty()) out.member("fix", std::string_view(fix));
    out.member("line", std::string_view(text()));
    out.endObject();
    return out.str();
}
