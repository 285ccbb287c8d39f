/*
 * Condenses a book into indented lines by walking pages, elements and actions in document order.
 * An Outline object lives for one call and appends each finished line to its text, which is handed
 * back once the walk is over. Known words are printed with their numbers and unknown ones as a
 * bare number, so a value outside the vocabulary still shows. Values that mean "nothing special",
 * such as a target of -1, are left out to keep the lines short.
 */
#include "tools/lumeko-book/BookOutlineWriter.h"

#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/TriggerNames.h"
#include "tools/lumeko-book/JsonWriter.h"

#include <algorithm>

namespace {

// -1 names the action's own element and -2 its page.
constexpr int kTargetSelf = -1;
constexpr int kTargetPage = -2;
constexpr int kAnyState = -1;

// Lets JsonWriter do the quoting and escaping, so a line break inside a text cannot split an
// outline line. A null pointer is written as an empty string.
std::string quoted(const char* text) {
    JsonWriter w;
    w.value(std::string_view(text ? text : ""));
    return w.str();
}

// "1 layer", "2 layers".
std::string counted(size_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// A number with its word: "tap (30)", or "trigger 31" when it has none.
std::string named(const char* word, int value, const char* what) {
    if (word) return std::string(word) + " (" + std::to_string(value) + ")";
    return std::string(what) + " " + std::to_string(value);
}

// Collects the outline. It keeps only a reference to the resource directory, so that string must
// outlive the object.
class Outline {
  public:
    explicit Outline(const std::string& resourceDirectory) : m_resources(resourceDirectory) {}

    void book(const BookProperties& book) {
        line(0, "book: " + std::to_string(book.resolutionWidth) + " x " +
                    std::to_string(book.resolutionHeight) + ", " +
                    words({BookProperties::viewTypeWord(book.viewType),
                           BookProperties::orientationWord(book.orientation)}) +
                    counted(book.pages.size(), "page"));
        for (size_t i = 0; i < book.pages.size(); ++i)
            page(i, *book.pages[i]);
    }

    const std::string& text() const { return m_out; }

  private:
    void page(size_t index, const PageProperties& page) {
        // The layer count is raised to at least 0 before the cast: -1 turned into a size_t would
        // print as an enormous number.
        std::string text = "page " + std::to_string(index) + ": " +
                           named(PageProperties::typeWord(page.type), page.type, "type") + ", " +
                           words({PageProperties::orientationWord(page.orientation)}) +
                           counted(size_t(std::max(page.layerCount, 0)), "layer") + ", " +
                           counted(page.objects.size(), "element");
        if (page.backgroundMusicPath) text += ", music " + quoted(relative(page.backgroundMusicPath.get()));
        line(0, text);
        for (const auto& node : page.objects)
            element(*node);
    }

    void element(const NodeProperties& node) {
        std::string text = "element " + std::to_string(node.tag) + " " +
                           named(NodeProperties::typeWord(node.type), node.type, "type");
        if (node.filePath) text += " " + quoted(node.filePath.get());
        if (node.text) text += " text " + quoted(node.text.get());
        text += ", layer " + std::to_string(node.layer);
        // A parent tag of -1 stands for no parent and is not printed.
        if (node.parentTag != -1) text += ", child of " + std::to_string(node.parentTag);
        line(1, text);
        for (const auto& action : node.actions)
            this->action(*action);
    }

    void action(const ActionProperties& a) {
        std::string text;
        // The parts are appended in reading order: state waited for, trigger, action, target,
        // details of the type, next state. With localState 1 the line starts "in state 1: "; with
        // -1 the action waits for no particular state and the part is dropped.
        if (a.localState != kAnyState) text += "in state " + std::to_string(a.localState) + ": ";
        text += named(TriggerNames::wordOf(a.trigger), a.trigger, "trigger") + " → " +
                named(ActionProperties::typeWord(a.type), a.type, "type");
        if (a.targetTag == kTargetPage)
            text += " on the page";
        else if (a.targetTag != kTargetSelf)
            text += " on " + std::to_string(a.targetTag);
        if (a.targetState != kAnyState)
            text += " (when it is in state " + std::to_string(a.targetState) + ")";
        if (a.type == ActionTypeChangePage)
            text += " to page " + std::to_string(a.destPageNumber) + ", transition " +
                    std::to_string(a.pageTransitionType);
        if (a.type == ActionTypeSound && a.soundPath) text += " " + quoted(relative(a.soundPath.get()));
        // Only states above 0 are shown; 0 and negative values add nothing.
        if (a.nextState > 0) text += " → state " + std::to_string(a.nextState);
        line(2, text);
    }

    // The known words among `items`, each followed by ", ".
    static std::string words(std::initializer_list<const char*> items) {
        // The separator follows each word, so a missing word leaves no stray comma and the caller
        // can append its next part directly.
        std::string out;
        for (const char* item : items)
            if (item) out += std::string(item) + ", ";
        return out;
    }

    // Returns a pointer into `path` itself, not a copy, so it is valid only as long as that text.
    // With the directory "book/", "book/sounds/a.ogg" becomes "sounds/a.ogg"; a path that does not
    // start with the directory comes back whole.
    const char* relative(const char* path) const {
        const std::string_view text(path);
        return text.substr(0, m_resources.size()) == m_resources ? path + m_resources.size() : path;
    }

    // Indents by two spaces a level: 0 for the book and its pages, 1 for elements, 2 for actions.
    void line(int indent, const std::string& text) {
        m_out.append(size_t(indent) * 2, ' ');
        m_out += text;
        m_out += '\n';
    }

    const std::string& m_resources;
    std::string m_out;
};

} // namespace

std::string BookOutlineWriter::write(const BookProperties& book, const std::string& resourceDirectory) {
    Outline outline(resourceDirectory);
    outline.book(book);
    return outline.text();
}
