/*
 * Walks a book's records and its raw XML side by side and gathers a finding for each check that
 * fails. check() judges the book as a whole, then goes down through pages, elements and actions,
 * and hands each normal page to the page rules. Findings made here pass through report(), which
 * stamps them with m_where, so a level must set m_where before it checks and restore it after its
 * children. requireFile() asks the storage about a file first and has the probe decode it only
 * when it is present.
 */
#include "tools/lumeko-book/BookChecker.h"

#include "engine/platform/FileUtils.h"
#include "player/book/BookStorage.h"
#include "player/document/ActionProperties.h"
#include "player/document/BookParser.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/document/TriggerNames.h"
#include "tools/lumeko-book/ActionEffects.h"
#include "tools/lumeko-book/DeadEndRule.h"
#include "tools/lumeko-book/LayoutRule.h"
#include "tools/lumeko-book/PageCheck.h"
#include "tools/lumeko-book/PuzzleRule.h"
#include "tools/lumeko-book/TouchRule.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Easings are read as their numbers, "none" (0) to "random" (19).
constexpr int kEaseCount = 20;
// What an unknown transition word is read as.
constexpr int kPageTurnTransition = 23;

// A pugixml node can have text or comments as children too. Only elements may count where raw
// nodes are paired with records by position.
bool isElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

// The value the reader takes for `name`: the element's attribute, else its property of that name.
const char* rawValue(const pugi::xml_node& element, const char* name) {
    // An attribute that exists wins even when it is empty, so type="" hides a property named
    // "type".
    if (const pugi::xml_attribute attribute = element.attribute(name)) return attribute.value();
    for (const pugi::xml_node& property : element.child("properties").children()) {
        // A property without a name attribute compares as "", since pugixml gives an empty string
        // and not null for it. The first property of the name decides, and later ones are not
        // read.
        if (isElement(property) && std::strcmp(property.attribute("name").value(), name) == 0)
            return property.child("value").child_value();
    }
    // Callers look at the first character without a null test, so a value that is absent must come
    // back as an empty string.
    return "";
}

bool isWholeNumber(const char* text) {
    // The loop below would let an empty string pass, so it is refused first. A sign, space or
    // point also fails: "-1" and "3.0" are not whole numbers here.
    if (!*text) return false;
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

bool endsWith(const char* text, const char* suffix) {
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    // The length test must come first, or a text shorter than the suffix would be read from before
    // its start. For "a.ttf" and ".ttf" the lengths are 5 and 4, so the comparison starts at
    // character 1.
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// Shared by requireFile() and the animation frames, so that a missing file gets the same advice
// from both.
constexpr const char* kMissingFileFix =
    "add the file to the book, or correct the name (names are case-sensitive)";
// Element and action types are numbered below this.
constexpr int kTypeNumbers = 100;

// "\"image\", \"animated\", ...": the words of a vocabulary of the reader, one for each value.
std::string wordsOf(const char* (*wordOf)(int)) {
    std::string words;
    // Asks for the word of each number from 0 to 99. If types ever reach 100, raise kTypeNumbers,
    // or their words will be left out of the advice.
    for (int value = 0; value < kTypeNumbers; ++value) {
        const char* word = wordOf(value);
        // Numbers with a null or empty word are gaps and are skipped. The comma goes before a
        // word, and only once the list has one, so gaps leave no stray commas.
        if (word && *word) words += (words.empty() ? "" : ", ") + quoted(word);
    }
    return words;
}

// The element children of `node`, in document order.
std::vector<pugi::xml_node> elementsOf(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> out;
    // An empty node has no children, so a missing <layers> or <actions> gives an empty list and
    // callers need no test of their own.
    for (const pugi::xml_node& child : node.children())
        if (isElement(child)) out.push_back(child);
    return out;
}

} // namespace

// The book, document and storage are held by reference and must outlive the checker, while the
// settings are copied. m_atlases is built with m_probe, so m_probe has to stay declared before it
// in the class.
BookChecker::BookChecker(const BookProperties& book, const pugi::xml_document& document,
                         const BookStorage& files, const CheckSettings& settings)
    : m_book(book), m_document(document), m_files(files), m_probe(files), m_atlases(book, files, m_probe),
      m_settings(settings) {}

pugi::xml_node BookChecker::bookElement() const {
    // Uses the reader's own lookup, so that the raw elements and the records start from the same
    // place in the document.
    return BookParser::bookElement(m_document);
}

// Counts come from the records, while the number of problems is the caller's. Being static, it
// needs no checker and no earlier check().
std::string BookChecker::summary(const BookProperties& book, size_t problems) {
    size_t objects = 0, actions = 0;
    for (const auto& page : book.pages) {
        objects += page->objects.size();
        for (const auto& node : page->objects)
            actions += node->actions.size();
    }
    const std::string counted = problems == 0   ? "no problems"
                                : problems == 1 ? "1 problem"
                                                : std::to_string(problems) + " problems";
    return std::to_string(book.pages.size()) + " pages, " + std::to_string(objects) + " objects, " +
           std::to_string(actions) + " actions: " + counted;
}

// The tests form a chain, so a book gets at most one of these findings, and the first page is
// looked at only when there is one. A finding here does not stop check() from going on to the
// pages.
void BookChecker::checkBook() {
    m_where = CheckFinding();
    m_where.scope = CheckFinding::Scope::Book;
    // The player would show nothing of such a book; the launch fails.
    if (!bookElement())
        report("unplayable", "no \"book\" element, so no page to play",
               "write the book as <book><pages><page>...</page></pages></book>");
    else if (m_book.pages.empty())
        report("unplayable", "no pages", "give the book's <pages> a <page>");
    else if (m_book.pages[0]->type != PageTypeNormal)
        report("unplayable",
               "the first page is a kind of page the player cannot show, so the book cannot start",
               "make the first page a normal one (type=\"normal\", or no type)");
}

// Both result lists are emptied first, so a second call does not add to the first. The findings
// are returned as a copy, and the budgets stay behind for budgets().
std::vector<CheckFinding> BookChecker::check() {
    m_problems.clear();
    m_budgets.clear();
    checkBook();
    // The reader makes one record per element, so records and raw elements pair up by position.
    const std::vector<pugi::xml_node> pages = elementsOf(bookElement().child("pages"));
    // Stops at the end of the shorter list. Without a book element the raw list is empty, so no
    // page is checked.
    for (size_t i = 0; i < m_book.pages.size() && i < pages.size(); ++i) {
        // Starts from a blank location, so that no element or action of the page before is carried
        // into this page's findings.
        m_where = CheckFinding();
        m_where.scope = CheckFinding::Scope::Page;
        m_where.page = static_cast<int>(i);
        checkPage(*m_book.pages[i], pages[i]);
    }
    return m_problems;
}

void BookChecker::checkPage(const PageProperties& page, const pugi::xml_node& raw) {
    const CheckFinding pageWhere = m_where;
    requireFile("sound", page.backgroundMusicPath, true);
    std::vector<pugi::xml_node> elements;
    // Objects are gathered layer by layer into one list, because the page keeps its records in one
    // list. With layers of 2 and 3 objects, record 2 pairs with the first object of the second
    // layer.
    for (const pugi::xml_node& layer : elementsOf(raw.child("layers"))) {
        const std::vector<pugi::xml_node> inLayer = elementsOf(layer.child("objects"));
        elements.insert(elements.end(), inLayer.begin(), inLayer.end());
    }
    for (size_t i = 0; i < page.objects.size() && i < elements.size(); ++i) {
        // Each element starts from the page's location, so that only its own tag and scope are
        // added.
        m_where = pageWhere;
        m_where.scope = CheckFinding::Scope::Element;
        m_where.tag = page.objects[i]->tag;
        checkElement(page, *page.objects[i], elements[i]);
    }
    m_where = pageWhere;
    // The player builds only normal pages; the record checks have said what is wrong with others.
    if (page.type == PageTypeNormal) checkPageRules(page, elements);
}

void BookChecker::checkPageRules(const PageProperties& page, const std::vector<pugi::xml_node>& elements) {
    // The rules are given the same problem list, so their findings come after those of the page's
    // records.
    PageCheck rules(m_where.page, m_book, page, m_files, m_probe, m_atlases, m_settings, m_problems);
    // Runs over the records and not the raw elements: actionWords must have one entry for each
    // object, even an empty one, so that an index means the same object in both lists.
    for (size_t i = 0; i < page.objects.size(); ++i) {
        std::vector<std::string> words;
        if (i < elements.size())
            for (const pugi::xml_node& action : elementsOf(elements[i].child("actions")))
                words.emplace_back(rawValue(action, "type"));
        rules.actionWords.push_back(std::move(words));
    }
    // actionWords must be complete before the first rule runs, since all of them are handed the
    // same PageCheck.
    DeadEndRule::check(rules);
    TouchRule::check(rules);
    LayoutRule::check(rules);
    PuzzleRule::check(rules);
    // Adds figures for normal pages only, so an index here is not a page number. If page 1 of
    // three is of another kind, m_budgets[1] belongs to page 2.
    m_budgets.push_back(PageBudget::check(rules));
}

void BookChecker::checkElement(const PageProperties& page, const NodeProperties& node,
                               const pugi::xml_node& raw) {
    const CheckFinding elementWhere = m_where;
    const char* file = node.filePath;
    switch (node.type) {
    case NodeTypeImage:
        requireFile("picture", file, false);
        break;
    case NodeTypeAnimatedSprite:
        requireFile("picture", file, false);
        // The grid check needs the picture's size and gets it from the verdict that requireFile()
        // has just caused to be stored, so the picture is not decoded twice.
        checkSheetGrid(node);
        break;
    case NodeTypeVideo:
        // A video only has to be present: BookFileProbe::kindOf() maps this word to Unchecked, so
        // nothing is decoded.
        requireFile("video", file, false);
        break;
    case NodeTypeText:
        // A family name is the system's to find; only a font file must come with the book.
        // The labels take an absolute font name as it is.
        if (file && (endsWith(file, ".ttf") || endsWith(file, ".otf")))
            requireFile("font", file, engine::FileUtils::isAbsolutePath(file));
        break;
    case NodeTypeUnrecognised:
        // The record says only that the type was not recognised. The word the author wrote has to
        // come from the raw element.
        report("unknown-word", "unknown element type " + quoted(rawValue(raw, "type")),
               "write one of the types " + wordsOf(NodeProperties::typeWord));
        break;
    default:
        break;
    }
    // These three are checked for each element type, and requireFile() passes over names that are
    // not set.
    requireFile("picture", node.backgroundImage, false);
    requireFile("picture", node.foregroundImage, false);
    requireFile("picture", node.brushImage, false);
    if (node.parentTag != -1 && !pageHasTag(page, node.parentTag))
        report("bad-reference", "parent " + std::to_string(node.parentTag) + " names no element on the page",
               "give parentId the tag of an element of the page that comes before it, or leave it out");
    // Layers count from 0: a page with three layers accepts 0, 1 and 2.
    if (node.layer < 0 || node.layer >= page.layerCount)
        report("bad-reference",
               "layer " + std::to_string(node.layer) + " outside the page's " +
                   std::to_string(page.layerCount) + " layers",
               "put the element in one of the page's <layer> elements");

    const std::vector<pugi::xml_node> actions = elementsOf(raw.child("actions"));
    for (size_t i = 0; i < node.actions.size() && i < actions.size(); ++i) {
        m_where = elementWhere;
        m_where.scope = CheckFinding::Scope::Action;
        // Actions are counted from 1 in findings, unlike pages, so the first action (i = 0) is
        // reported as action 1.
        m_where.action = static_cast<int>(i + 1);
        // Taken from the raw element, so that an unknown type is shown as it was written.
        m_where.actionType = rawValue(actions[i], "type");
        checkAction(page, *node.actions[i], actions[i]);
    }
    m_where = elementWhere;
}

void BookChecker::checkAction(const PageProperties& page, const ActionProperties& action,
                              const pugi::xml_node& raw) {
    // An unknown type does not end the check. The action's trigger, transition, ease, target and
    // the two sounds common to all actions are still looked at.
    if (action.type == ActionTypeUnknown)
        report("unknown-word", "unknown action type " + quoted(rawValue(raw, "type")),
               "write one of the types " + wordsOf(ActionProperties::typeWord) + ", or remove the action");
    checkWords(raw);
    checkActionFiles(action);
    // -1 is the action's own element and -2 its page.
    if (action.targetTag >= 0 && !pageHasTag(page, action.targetTag))
        report("bad-reference",
               "target " + std::to_string(action.targetTag) + " names no element on the page", kTargetTagFix);
    if (action.type == ActionTypeChangePage) {
        const int destination = action.destPageNumber;
        const int count = static_cast<int>(m_book.pages.size());
        // The range test comes first because the next branch uses the number as an index. In a
        // book of five pages 4 is accepted, and 5 is reported as outside pages 0 to 4.
        if (destination < 0 || destination >= count) {
            report("bad-reference",
                   "goes to page " + std::to_string(destination) + ", outside the book (pages 0 to " +
                       std::to_string(count - 1) + ")",
                   "give \"to\" the number of a page, counted from 0 in document order");
        } else if (m_book.pages[destination]->type != PageTypeNormal) {
            report("bad-reference",
                   "goes to page " + std::to_string(destination) + ", a kind of page the player cannot show",
                   "send it to a normal page, or make page " + std::to_string(destination) + " one");
        }
    }
}

// Works on the raw words because the record keeps only what the reader made of them. A word that
// is absent or empty is not reported.
void BookChecker::checkWords(const pugi::xml_node& raw) {
    const char* trigger = rawValue(raw, "trigger");
    if (*trigger) {
        // atoi() would turn a word such as "tap" into 0, which is the touch-down trigger, and hide
        // the mistake. Text that is not all digits is therefore passed on as -1.
        const int value = isWholeNumber(trigger) ? std::atoi(trigger) : -1;
        if (!TriggerNames::isKnown(value))
            report(
                "unknown-word", "unknown trigger " + quoted(trigger),
                "write a trigger the player raises, such as 30 (tap), 0 (touch down), 7 (page appeared) or "
                "6 (state changed)");
    }
    const char* transition = rawValue(raw, "transitionType");
    if (*transition) {
        // Runs the reader's own conversion on a spare record. Both "23" and an unknown word come
        // out as 23, so the text itself must tell them apart: "swirl" is reported and "23" is not.
        ActionProperties probe;
        probe.setPageTransitionType(transition);
        if (probe.pageTransitionType == kPageTurnTransition && std::strcmp(transition, "23") != 0)
            report("unknown-word", "unknown transition " + quoted(transition) + " (read as the page turn)",
                   "write a number from 0 to 23 (23 is the page turn), or \"fadecolor\"");
    }
    const char* ease = rawValue(raw, "easetype");
    // The length is tested before the conversion, so atoi() sees at most two digits. "19" passes,
    // "20" fails by its value and "007" by its length.
    if (*ease && !(isWholeNumber(ease) && std::strlen(ease) < 3 && std::atoi(ease) < kEaseCount))
        report("unknown-word", "unknown ease " + quoted(ease) + " (easings are written as numbers 0 to 19)",
               "write a number from 0 (none) to 19");
}

void BookChecker::checkActionFiles(const ActionProperties& action) {
    switch (action.type) {
    case ActionTypeSound:
        // Sound and particle paths already carry the resource directory, hence true. The other
        // pictures here are still as the book names them.
        requireFile("sound", action.soundPath, true);
        break;
    case ActionTypeSetBackgroundImage:
        requireFile("picture", action.backgroundImage, false);
        break;
    case ActionTypeSetBrushImage:
        requireFile("picture", action.brushImage, false);
        break;
    case ActionTypeParticle:
        requireFile("picture", action.particle().particleImagePath, true);
        break;
    case ActionTypeAnimation: {
        // Comes before the pictures are listed, so that too many frames are reported for a sheet,
        // for numbered files and for cells of the element's own picture alike.
        checkFrameCount(action);
        const ActionEffects::AnimationPictures pictures =
            ActionEffects::animationPictures(action, m_book.version);
        if (pictures.sheet) {
            // When sheet is set, names holds exactly one entry, so index 0 exists.
            requireFile("animation sheet", pictures.names[0].c_str(), false);
            break;
        }
        // The list is empty when the frames are cells of the element's own picture. Otherwise
        // prefix "run", start 3 and count 2 ask for "run3.png" and "run4.png". Frames are looked
        // up but not decoded.
        for (const std::string& name : pictures.names) {
            // The player gives up at the first missing frame, and so does a huge frame count here.
            if (!m_files.contains(m_files.fullPath(name))) {
                report("missing-file", "missing animation frame " + quoted(name.c_str()), kMissingFileFix);
                break;
            }
        }
        break;
    }
    default:
        break;
    }
    // Checked for each action type, after the switch, so the cases above must leave it with break
    // and not return.
    requireFile("sound", action.successSoundPath, true);
    requireFile("sound", action.failSoundPath, true);
}

void BookChecker::requireFile(const char* kind, const char* name, bool joined) {
    // A null or empty name means that no file was asked for, which is not a problem.
    if (!name || !*name) return;
    const std::string& bookPath = m_files.bookPath();
    // fullPath() must not be applied to a joined name, which has the book path in front already.
    const std::string full = joined ? std::string(name) : m_files.fullPath(name);
    // Named as the book writes it: without the book path the reader put in front.
    const std::string relative =
        full.compare(0, bookPath.size(), bookPath) == 0 ? full.substr(bookPath.size()) : full;
    // A file is in one state, so a call reports at most one problem.
    switch (m_files.fileState(full)) {
    case BookStorage::FileState::Outside:
        report("file-outside",
               std::string(kind) + " " + quoted(relative.c_str()) + " lies outside the book (not read)",
               "copy the file into the book and name it from the book's folder");
        break;
    case BookStorage::FileState::NotRegularFile:
        report("missing-file", std::string(kind) + " " + quoted(relative.c_str()) + " is not a regular file",
               "name a file there, not a folder");
        break;
    case BookStorage::FileState::Missing:
        report("missing-file", std::string("missing ") + kind + " " + quoted(relative.c_str()),
               kMissingFileFix);
        break;
    case BookStorage::FileState::Present: {
        // The word in `kind` is more than message text: kindOf() picks the decoder by it. A word
        // it does not know turns decoding off, so change the two together.
        const std::string& fault = m_probe.faultOf(BookFileProbe::kindOf(kind), full);
        if (!fault.empty())
            report("bad-file",
                   std::string(kind) + " " + quoted(relative.c_str()) + " does not decode: " + fault,
                   "save it again in a form the player reads, within its limits, or replace it");
        break;
    }
    }
}

void BookChecker::checkSheetGrid(const NodeProperties& node) {
    int width = 0, height = 0;
    // Without columns, rows or a path there is no grid to judge. A picture that gives no size is
    // left alone too, as requireFile() has already reported it as missing or undecodable.
    if (node.columns == 0 || node.rows == 0 || !node.filePath.get() ||
        !m_probe.pictureSize(m_files.fullPath(node.filePath.get()), width, height))
        return;
    const std::string fault = node.sheetGridFault(width, height);
    if (!fault.empty())
        report("bad-file", fault + "; the player shows it whole",
               "give cols and rows that cut the picture into its frames");
}

void BookChecker::checkFrameCount(const ActionProperties& action) {
    // A frame count above 0 gives the frames; without one the frame list does.
    const long long frames =
        action.frameCount > 0 ? action.frameCount : static_cast<long long>(action.framesSequence.size());
    // A count equal to the limit passes. animationPictures() caps its numbered names at the same
    // limit, so frames past it are not looked for as files.
    if (frames > kMaxAnimationFrames)
        report("bad-file",
               "animation of " + std::to_string(frames) + " frames; the player plays its first " +
                   std::to_string(kMaxAnimationFrames),
               "split it into animations of at most " + std::to_string(kMaxAnimationFrames) + " frames");
}

bool BookChecker::pageHasTag(const PageProperties& page, int tag) const {
    // Goes through the page's objects until one matches, so a tag used twice still counts as
    // found, and a page without objects has no tags.
    return std::any_of(page.objects.begin(), page.objects.end(),
                       [tag](const std::unique_ptr<NodeProperties>& node) { return node->tag == tag; });
}

void BookChecker::report(const char* rule, const std::string& problem, const std::string& fix) {
    // Fills in a copy, so m_where keeps only the location and can serve the next finding of the
    // same record.
    CheckFinding finding = m_where;
    finding.rule = rule;
    finding.what = problem;
    finding.fix = fix;
    m_problems.push_back(std::move(finding));
}
