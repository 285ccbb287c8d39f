/*
 * Turns a book's XML into a tree of property records: the book, its pages, their elements and the
 * elements' actions. pugixml parses the bytes within a budget of marks, and the tree is then
 * walked from the top down. For each record fillAttributes() gathers the values in the shared
 * m_attributes, and buildAndAttach() builds the record, hangs it on the top of m_recordStack and
 * empties the map. A record with children stays on the stack while they are read. Limits, XML
 * errors and lack of memory shorten the book instead of failing the parse, and leave a message in
 * m_problems.
 */
#include "player/document/BookParser.h"

#include "engine/platform/FileUtils.h"
#include "jni/bridge/HostBridge.h"
#include "player/document/ActionProperties.h"
#include "player/document/BookDesignSize.h"
#include "player/document/DocumentText.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PhysicsWorldBoundaryPointProperties.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"
#include "player/document/VariableProperties.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr const char* kLogTag = "BookParser";
// Used when the document gives no design size; the orientation controller starts with the same.
constexpr int kDefaultDesignWidth = 1024;
constexpr int kDefaultDesignHeight = 768;

// pugixml's children() also yields comments and text, so the loops over children filter with this
// before they count or read anything.
bool isElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

// Null and "" count alike, so for the builders an attribute written as x="" is the same as one
// left out.
bool isEmpty(const char* text) {
    return !text || !*text;
}

// The resource directory followed by the text, or null for an empty text.
PropertyText resourcePath(const char* text) {
    // Without this check an absent file would turn into the path of the resource directory itself.
    if (isEmpty(text)) return nullptr;
    return PropertyText(engine::FileUtils::getInstance()->getResourceDirectory(), text);
}

// Repeat counts beyond what an author can mean are read as "forever".
int clampedRepeat(int repeat) {
    // -1 stands for "forever": 9999 stays 9999, while 10000 and -5 both become -1. Zero passes
    // unchanged, and the caller decides what it means.
    return repeat < -1 || repeat > 9999 ? -1 : repeat;
}

// An element needs at least one '<' and an attribute one '=', so the count of marks is never below
// the number of both. End tags, comments and '=' signs in text count too, which makes it an upper
// estimate.
bool isMark(unsigned char c) {
    return c == '<' || c == '=';
}

// The element and attribute marks of the bytes. Counted in blocks of byte-sized counts, which the
// compiler turns into vector code: a document of megabytes is counted in a fraction of a
// millisecond instead of several.
size_t markCount(const unsigned char* data, size_t size) {
    constexpr size_t kBlock = 240; // fits a byte count, and a multiple of any vector width
    size_t marks = 0, i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        // A block adds at most 240, below the 255 a uint8_t can hold, so the count cannot wrap. A
        // block size above 255 could lose marks without notice.
        uint8_t inBlock = 0;
        for (size_t j = 0; j < kBlock; ++j)
            inBlock += isMark(data[i + j]);
        marks += inBlock;
    }
    // The bytes left after the last full block: of 500 bytes, two blocks take 480 and this loop
    // the other 20.
    for (; i < size; ++i)
        marks += isMark(data[i]);
    return marks;
}

// Where the document's bytes must end for the parsed tree to stay within `budget` element and
// attribute marks: the whole size, or the start of the first element past the budget.
size_t markupEnd(const unsigned char* data, size_t size, size_t budget) {
    // Each byte is at most one mark.
    if (size <= budget) return size;
    // Most of the cost is saved here: the slower loop below, which also tracks positions, runs
    // only for a document known to be over the budget.
    if (markCount(data, size) <= budget) return size;
    size_t marks = 0;
    size_t lastElementStart = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '<') lastElementStart = i;
        marks += isMark(data[i]);
        // The cut falls in front of a tag, never inside one. With a budget of 2, <a><b c="1">
        // passes it at the '=' in byte 7, and the result is 3, the start of <b, which leaves <a>.
        // If the first tag alone passes the budget the result is 0, and nothing is parsed.
        if (marks > budget) return data[i] == '<' ? i : lastElementStart;
    }
    return size;
}

// "line L, column C" of a byte offset, both counted from 1; columns count characters, so a
// letter written in several UTF-8 bytes is one column.
std::string lineAndColumn(const unsigned char* data, size_t size, size_t offset) {
    long long line = 1, column = 1;
    for (size_t i = 0; i < offset && i < size; ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 1;
        } else if ((data[i] & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

PropertyText allocateChar(const char* text) {
    return PropertyText(text);
}

BookParser::BookParser() = default;
// Defined here, where pugixml is included, because destroying m_document needs the complete
// pugi::xml_document type.
BookParser::~BookParser() = default;

// Gives a tree only after a parse that ran with m_keepsDocument set and reached its end. A second
// call returns null, since the first one moved the tree out.
std::unique_ptr<pugi::xml_document> BookParser::takeDocument() {
    return std::move(m_document);
}

std::unique_ptr<BookProperties> BookParser::takeBookProperties() {
    // m_bookProperties is a plain pointer, so it is set to null as the ownership leaves; a second
    // call then returns null instead of a second owner of the same record.
    return std::unique_ptr<BookProperties>(std::exchange(m_bookProperties, nullptr));
}

pugi::xml_node BookParser::bookElement(const pugi::xml_document& document) {
    if (const pugi::xml_node book = document.child("book")) return book;
    // With no <book> at the top, the search goes one level down, into each top element in turn,
    // and no deeper. If that finds nothing, the empty node returned has no attributes and no
    // children, so callers can walk it without a check.
    for (const pugi::xml_node& top : document.children()) {
        if (!isElement(top)) continue;
        if (const pugi::xml_node book = top.child("book")) return book;
    }
    return {};
}

bool BookParser::parseXMLFileWithProperties(const char* path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<unsigned char> bytes;
    // Set before the parse so that its messages name this document. A null or empty path leaves
    // the former name in place.
    if (path && *path) m_documentName = path;
    // A file that cannot be read is parsed as an empty document: the caller still gets a book
    // record, with default values and no pages.
    if (!files->getFileData(files->fullPathForFilename(path ? path : ""), bytes, "r")) bytes.clear();
    return parseXMLFileWithPropertiesData(bytes.data(), bytes.size());
}

// Can be called again on the same parser: what the last parse left in the messages, the kept tree,
// the counters and the position is reset first. The result is true whatever was read, so it does
// not tell a whole book from a shortened one.
bool BookParser::parseXMLFileWithPropertiesData(const unsigned char* data, unsigned long size) {
    m_problems.clear();
    m_xmlError.clear();
    m_document.reset();
    m_records = 0;
    m_recordLimitReached = false;
    m_pageIndex = m_elementTag = -1;
    try {
        readDocument(data, data ? size : 0);
    } catch (const std::bad_alloc&) {
        // By now unwinding has destroyed the tree that readDocument() held, which gives its memory
        // back before the message is put together. The page index and element tag still show where
        // the walk stopped.
        noteOutOfMemory();
    }
    // The map points into the parsed tree, which may already be gone, and after an exception the
    // stack still holds the records that were open. Neither may last beyond the parse. The
    // position is reset only now because noteOutOfMemory() needs it.
    m_attributes.clear();
    m_recordStack.clear();
    m_pageIndex = m_elementTag = -1;
    return true;
}

void BookParser::parseXml(pugi::xml_document& document, const unsigned char* data, size_t size) {
    const size_t end = data ? markupEnd(data, size, m_limits.markup) : 0;
    // With nothing to parse, an empty buffer is loaded, so that the result is still a valid
    // document and the code below needs no special case.
    const pugi::xml_parse_result result = end ? document.load_buffer(data, end) : document.load_buffer("", 0);
    printDebugLogJNI(kLogTag, result.description());
    const bool cut = end < size;
    if (cut) {
        noteProblem(m_documentName + ": more than " + std::to_string(m_limits.markup) +
                    " XML elements and attributes; read up to " + lineAndColumn(data, size, end));
    }
    // An empty document is no error here. After a cut, an error in the last byte or at the end is
    // the cut's own doing: with the cut at 100, offsets 99 and 100 are passed over, while an error
    // at 40 is reported.
    if (result.status == pugi::status_out_of_memory) {
        noteProblem(m_documentName + ": the reader ran out of memory reading the XML; read up to " +
                    lineAndColumn(data, size, size_t(result.offset)));
    } else if (!result && result.status != pugi::status_no_document_element &&
               !(cut && size_t(result.offset) + 1 >= end)) {
        // The tree holds what parsed before the error: a complete book followed by a stray tag
        // still plays whole, a damaged one up to the damage. (The end of a cut document is not
        // the author's error.)
        m_xmlError =
            std::string(result.description()) + " at " + lineAndColumn(data, size, size_t(result.offset));
        noteProblem(m_documentName + ": " + m_xmlError + "; what comes before it is read");
    }
}

void BookParser::readDocument(const unsigned char* data, size_t size) {
    // The tree must live through the whole walk, since m_attributes borrows its texts. It is held
    // locally, so an exception frees it.
    auto document = std::make_unique<pugi::xml_document>();
    parseXml(*document, data, size);
    m_attributes.clear();
    m_recordStack.clear();

    const pugi::xml_node book = bookElement(*document);
    // Done even when no <book> was found: the map then stays empty and the book record gets its
    // defaults, so a caller has a book to work with.
    fillAttributes(book, false);
    LumekoObjectProperties* bookRecord = buildAndAttach(LumekoElementBook, 0);
    // The book stays at the bottom of the stack during the walk, and the pages are attached to it.
    // It can be null if the record limit allows no record at all; attachToTop() handles that.
    m_recordStack.push_back(bookRecord);

    size_t pageCount = 0;
    for (const pugi::xml_node& page : book.child("pages").children()) {
        if (!isElement(page)) continue;
        // Tested when a further page turns up, not after the last one read, so a book with exactly
        // the allowed number of pages gives no message.
        if (pageCount == m_limits.pages) {
            noteProblem(m_documentName + ": more than " + std::to_string(m_limits.pages) +
                        " pages; the pages after the first " + std::to_string(pageCount) + " are left out");
            break;
        }
        if (m_recordLimitReached) break;
        // Counts page elements from 0, whatever number the page gives itself; where() puts this
        // index in the messages.
        m_pageIndex = long(pageCount++);
        readPage(page);
    }
    m_pageIndex = -1;
    m_recordStack.pop_back();
    // Reached only when the walk ran to its end, so after a lack of memory m_document stays null.
    if (m_keepsDocument) m_document = std::move(document);
}

void BookParser::readPage(const pugi::xml_node& page) {
    // The page's values must be turned into a record before any child is read, because the
    // children fill the same map.
    fillAttributes(page, true);
    const pugi::xml_node layers = page.child("layers");
    int layerCount = 0;
    // Counted ahead of the walk because the page record takes the number of its layers when it is
    // built.
    for (const pugi::xml_node& layer : layers.children()) {
        if (isElement(layer)) ++layerCount;
    }
    LumekoObjectProperties* record = buildAndAttach(LumekoElementPage, layerCount);
    // Null means that the record limit was reached. Nothing was pushed yet, so the stack is still
    // in balance.
    if (!record) return;
    m_recordStack.push_back(record);

    int layerIndex = 0;
    // Runs on across the layers: the limit holds for the page as a whole. layerIndex counts layer
    // elements from 0, empty layers included, so it matches the layerCount given above.
    size_t elementCount = 0;
    for (const pugi::xml_node& layer : layers.children()) {
        if (!isElement(layer)) continue;
        for (const pugi::xml_node& element : layer.child("objects").children()) {
            if (!isElement(element)) continue;
            if (elementCount == m_limits.elementsPerPage) {
                noteProblem(where() + ": more than " + std::to_string(m_limits.elementsPerPage) +
                            " elements; the rest of the page is left out");
                // This return skips the pop at the end, so the page must leave the stack here.
                // Otherwise the next page would be attached to this one instead of the book.
                m_recordStack.pop_back();
                return;
            }
            // Leaves just this layer; the layers that follow stop here too, at their first
            // element. The message was already given when the limit was hit.
            if (m_recordLimitReached) break;
            ++elementCount;
            readElement(element, layerIndex);
        }
        ++layerIndex;
    }
    m_recordStack.pop_back();
}

void BookParser::readElement(const pugi::xml_node& element, int layer) {
    fillAttributes(element, false);
    // The cast holds because the object kind is always built by nodePropertiesWithAttributes(),
    // which returns a NodeProperties or throws.
    auto* node = static_cast<NodeProperties*>(buildAndAttach(LumekoElementObject, layer));
    if (!node) return;
    // From here until the end of the method, messages name this element as well as its page.
    m_elementTag = node->tag;
    m_recordStack.push_back(node);

    // Must follow the builder, which sets both brush sizes from the element's attributes and would
    // overwrite what the subtypes give.
    readSubtypes(element.child("subtypes"), *node);

    const pugi::xml_node actions = element.child("actions");
    size_t given = 0;
    for (const pugi::xml_node& action : actions.children())
        given += isElement(action);
    // Reserves for the number of actions present, but not above what the loop below will read:
    // with a limit of 10, an element with 12 actions reserves 10.
    node->actions.reserve(std::min(given, m_limits.actionsPerElement));
    size_t actionCount = 0;
    for (const pugi::xml_node& action : actions.children()) {
        if (!isElement(action)) continue;
        if (actionCount == m_limits.actionsPerElement) {
            noteProblem(where() + ": more than " + std::to_string(m_limits.actionsPerElement) +
                        " actions; the rest are left out");
            break;
        }
        fillAttributes(action, false);
        // Null here means that the book's record limit was reached, so further actions would be
        // refused as well. The pop and the tag reset below still run.
        if (!buildAndAttach(LumekoElementAction, 0)) break;
        ++actionCount;
    }
    m_recordStack.pop_back();
    m_elementTag = -1;
}
void BookParser::readSubtypes(const pugi::xml_node& subtypes, NodeProperties& node) {
    for (const pugi::xml_node& subtype : subtypes.children()) {
        if (!isElement(subtype)) continue;
        // A missing name reads as "" and matches nothing. If several subtypes match, the last one
        // decides canvasSubtype; with no match the field keeps the value it had.
        const char* name = subtype.attribute("name").value();
        if (std::strcmp(name, "canvas") == 0) {
            node.canvasSubtype = 1;
        } else if (std::strcmp(name, "scratch") == 0) {
            node.canvasSubtype = 2;
        }
        // Brush sizes given with the subtype win over the element's own attributes.
        for (const pugi::xml_node& property : subtype.child("properties").children()) {
            if (!isElement(property)) continue;
            const char* propertyName = property.attribute("name").value();
            const char* value = property.child("value").child_value();
            if (std::strcmp(propertyName, "BrushSizeMin") == 0) {
                node.brushSizeMin = documentNumber(value);
            } else if (std::strcmp(propertyName, "BrushSizeMax") == 0) {
                node.brushSizeMax = documentNumber(value);
            }
        }
    }
}

// Adds to the map without clearing it; buildAndAttach() does that after each record. The order
// matters since the first value given stays: an attribute beats a property of the same name, even
// when the attribute is empty.
void BookParser::fillAttributes(const pugi::xml_node& element, bool withMusicKeys) {
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        m_attributes.add(attribute.name(), attribute.value());
    }
    for (const pugi::xml_node& property : element.child("properties").children()) {
        if (!isElement(property)) continue;
        const pugi::xml_attribute name = property.attribute("name");
        if (!name) continue;
        // Pages nest the music's "stop" and "repeat" inside the backgroundmusic property. They are
        // lifted to the page's own names, where pagePropertiesWithAttributes() looks for them. A
        // "repeat" attribute on the page itself was added earlier and wins.
        if (withMusicKeys && std::strcmp(name.value(), "backgroundmusic") == 0) {
            for (const pugi::xml_node& key : property.children()) {
                if (!isElement(key)) continue;
                const char* keyName = key.attribute("key").value();
                if (std::strcmp(keyName, "stop") == 0 || std::strcmp(keyName, "repeat") == 0) {
                    m_attributes.add(keyName, key.child_value());
                }
            }
        }
        // A property without a <value> child is stored as the empty text, which the builders treat
        // as not given.
        m_attributes.add(name.value(), property.child("value").child_value());
    }
}

// The index means what the kind makes of it: the number of layers for a page, the layer for an
// object; the book and action builders do not take it. A null result tells the caller to push
// nothing and read no children.
LumekoObjectProperties* BookParser::buildAndAttach(LumekoElementType kind, int index) {
    if (m_records == m_limits.records) {
        // The callers may come here again while they unwind from their loops, so the flag keeps
        // the message to one per parse.
        if (!m_recordLimitReached)
            noteProblem(where() + ": more than " + std::to_string(m_limits.records) +
                        " records in the book; the book is cut short here");
        m_recordLimitReached = true;
        m_attributes.clear();
        return nullptr;
    }
    LumekoObjectProperties* record = objectPropertiesOfTypeWithAttributes(kind, &m_attributes, index);
    // Needed before the next element is filled in: the first value given stays, so a leftover "x"
    // would win over the next element's own.
    m_attributes.clear();
    ++m_records;
    // The book record is the root: it has no parent to attach to.
    if (kind != LumekoElementBook) attachToTop(record);
    return record;
}

void BookParser::noteProblem(const std::string& problem) noexcept {
    try {
        // Logged before it is stored, so the message still reaches the log when the list cannot
        // grow.
        printDebugLogJNI(kLogTag, problem.c_str());
        m_problems.push_back(problem);
    } catch (const std::bad_alloc&) {
        // The problem that could not be kept is the memory itself; the book is read as far as it got.
    }
}

void BookParser::noteOutOfMemory() noexcept {
    // Everything attached so far belongs to the book and stays; the walk stops where it was.
    try {
        // where() and the joined text are built before noteProblem() is entered, so its own catch
        // does not cover them; hence the try around this call.
        noteProblem(where() + ": the reader ran out of memory; the book is cut short here");
    } catch (const std::bad_alloc&) {
        // Not even the words for it.
    }
    if (m_bookProperties) return;
    try {
        // Memory ran out before there was a book record. With a null map each look-up gives the
        // empty text, so this is a book of defaults; the builder stores it in m_bookProperties
        // itself.
        bookPropertiesWithAttributes(nullptr);
    } catch (const std::bad_alloc&) {
        // Not even an empty book: the launcher finds no book record.
    }
}

// Names the position as closely as it is known, for example "book.xml, page 0, element 12". Pages
// count from 0. A tag of -1 stands for no element, so an element whose own tag is -1 is not named.
std::string BookParser::where() const {
    std::string at = m_documentName;
    if (m_pageIndex >= 0) at += ", page " + std::to_string(m_pageIndex);
    if (m_elementTag != -1 && m_pageIndex >= 0) at += ", element " + std::to_string(m_elementTag);
    return at;
}

void BookParser::attachToTop(LumekoObjectProperties* record) {
    if (!record) return;
    if (m_recordStack.empty() || !m_recordStack.back()) {
        // No parent can take the record, so it is freed here. With a parent, the record is handed
        // to it and this class keeps no claim.
        delete record;
        return;
    }
    m_recordStack.back()->addChildObjectProperties(record);
}

LumekoObjectProperties* BookParser::objectPropertiesOfTypeWithAttributes(LumekoElementType kind,
                                                                         const AttributeMap* map, int index) {
    // Each builder returns a new record that the caller must attach or delete. A kind outside
    // these cases is logged and gives null, which attachToTop() ignores.
    switch (kind) {
    case LumekoElementBook:
        return bookPropertiesWithAttributes(map);
    case LumekoElementPage:
        return pagePropertiesWithAttributes(map, index);
    case LumekoElementPhysicsWorldBoundary:
        return physicsWorldBoundaryPropertiesWithAttributes(map);
    case LumekoElementPhysicsWorldBoundaryVertex:
        return physicsWorldBoundaryPointPropertiesWithAttributes(map);
    case LumekoElementObject:
        return nodePropertiesWithAttributes(map, index);
    case LumekoElementAction:
        return actionPropertiesWithAttributes(map);
    case LumekoElementVariable:
        return variablePropertiesWithAttributes(map);
    }
    printDebugLogJNI(kLogTag, "Unsupported element in XML.");
    return nullptr;
}

BookProperties* BookParser::bookPropertiesWithAttributes(const AttributeMap* map) {
    // An absent name or a null map gives the empty text, so the calls below never receive a null
    // pointer.
    auto value = [map](AttributeKey key) { return valueForKey(key, map); };
    // Each builder owns its record until it hands it over: a text that cannot be copied when memory
    // runs out must not leak the record.
    auto book = std::make_unique<BookProperties>();
    book->version = documentNumber(value("version"));
    book->resolutionWidth = documentInt(value("width"));
    book->resolutionHeight = documentInt(value("height"));
    book->setViewType(value("viewType"));
    book->setOrientation(isEmpty(value("orientation")) ? "unknown" : value("orientation"));
    // The size counts only as a pair. A width of 800 with a height of 0 is dropped for 1024 by
    // 768, and the handler is not called.
    if (book->resolutionWidth != 0 && book->resolutionHeight != 0) {
        BookDesignSize::publish(book->resolutionWidth, book->resolutionHeight);
    } else {
        book->resolutionWidth = kDefaultDesignWidth;
        book->resolutionHeight = kDefaultDesignHeight;
    }
    // The parser holds the record from here on, and takeBookProperties() passes it to the caller.
    // The pointer returned is the same record, used as the root of the stack.
    m_bookProperties = book.release();
    return m_bookProperties;
}

PageProperties* BookParser::pagePropertiesWithAttributes(const AttributeMap* map, int layerCount) {
    auto value = [map](AttributeKey key) { return valueForKey(key, map); };
    auto page = std::make_unique<PageProperties>();
    page->layerCount = layerCount;
    page->backgroundMusicPath = resourcePath(value("backgroundmusicPath"));
    page->pageNumber = documentInt(value("pagenumber"));
    page->setType(value("type"));
    page->setViewType(value("viewType"));
    page->setOrientation(isEmpty(value("orientation")) ? "unknown" : value("orientation"));
    page->setOrientationAutoLock(isEmpty(value("orientationautolock")) ? "unknown"
                                                                       : value("orientationautolock"));
    // "repeat" and "stop" may come from the page itself or from the keys of its backgroundmusic
    // property; fillAttributes() has put both under these names.
    page->loopBackgroundMusic = documentFlagTrue(value("repeat"));
    page->stopBackgroundMusicOnExit = documentFlagTrue(value("stop"));
    const char* gravityX = value("gravityx");
    const char* gravityY = value("gravityy");
    // One coordinate is enough for the page to have its own gravity; the other then reaches
    // setGravity() as the empty text. An anchor, by contrast, needs both of its values.
    page->hasGravity = !isEmpty(gravityX) || !isEmpty(gravityY);
    if (page->hasGravity) {
        page->setGravity(gravityX, gravityY);
    } else {
        page->gravity = engine::Point(0, 0);
    }
    return page.release();
}

NodeProperties* BookParser::nodePropertiesWithAttributes(const AttributeMap* map, int layer) {
    auto value = [map](AttributeKey key) { return valueForKey(key, map); };
    auto node = std::make_unique<NodeProperties>();
    node->layer = layer;
    // A missing parentId must not be read as a number, which could be mistaken for a real tag; -1
    // marks an element without a parent.
    node->parentTag = isEmpty(value("parentId")) ? -1 : documentInt(value("parentId"));
    node->setType(value("type"));
    node->setLocation(static_cast<float>(documentWholeNumber(value("x"))),
                      static_cast<float>(documentWholeNumber(value("y"))));
    node->z = documentWholeNumber(value("z"));
    node->filePath = allocateChar(value("file"));
    node->tag = documentInt(value("id"));
    // One value serves both axes. It has to be set before originSize below, which multiplies by
    // it.
    node->scaleX = node->scaleY = documentNumber(value("scale"));
    node->flipX = documentInt(value("flipx")) != 0;
    node->flipY = documentInt(value("flipy")) != 0;
    node->opacity = documentNumber(value("opacity"));
    node->rotation = documentNumber(value("rotate"));
    node->touchOnTransparent = documentInt(value("transparenttouch")) != 0;
    // An anchor needs both coordinates; half of one means the author set none.
    if (!isEmpty(value("anchorx")) && !isEmpty(value("anchory"))) {
        node->setAnchor(documentNumber(value("anchorx")), documentNumber(value("anchory")));
    } else {
        node->setAnchor(0.5f, 0.5f);
    }
    node->columns = documentInt(value("cols"));
    node->rows = documentInt(value("rows"));
    node->delay = documentNumber(value("delay"));
    // Unlike an action, an element keeps a repeat of 0 as 0.
    node->repeat = clampedRepeat(documentInt(value("repeat")));
    // Stores the size after scaling: an originWidth of 200 with a scale of 0.5 gives 100.
    node->originSize = engine::Size(documentNumber(value("originWidth")) * node->scaleX,
                                    documentNumber(value("originHeight")) * node->scaleY);
    node->autoPlay = documentFlagTrue(value("autoPlay"));
    node->showControls = documentFlagTrue(value("showControl"));
    node->text = allocateChar(value("text"));
    node->setTextAlignment(value("alignment"));
    node->fontSize = static_cast<float>(documentInt(value("fontsize")));
    // A text element names its font where pictures name their file.
    if (!isEmpty(value("fontname"))) node->filePath = allocateChar(value("fontname"));
    node->setBackgroundColor(value("backgroundcolor"));
    node->setForegroundColor(value("foregroundcolor"));
    node->backgroundImage = allocateChar(value("backgroundimage"));
    node->foregroundImage = allocateChar(value("foregroundimage"));
    node->setBrushColor(value("brushcolor"));
    node->brushImage = allocateChar(value("brushimage"));
    // Both sizes are provisional: readSubtypes() runs after this builder and replaces them when a
    // subtype gives its own.
    node->brushSizeMin = documentNumber(value("brushsizemin"));
    node->brushSizeMax = documentNumber(value("brushsizemax"));
    node->setSensorShape(value("shape"));
    node->sensorLongRadius = documentNumber(value("longradius"));
    node->sensorShortRadius = documentNumber(value("shortradious"));
    return node.release();
}

PhysicsWorldBoundaryProperties*
BookParser::physicsWorldBoundaryPropertiesWithAttributes(const AttributeMap* map) {
    auto* boundary = new PhysicsWorldBoundaryProperties(LumekoPhysicsWorldBoundaryPolygon);
    // Replaces the polygon type that the constructor was given with the one the document names.
    boundary->type =
        PhysicsWorldBoundaryProperties::pwbTypeFromString(valueForKey(AttributeKey("type"), map));
    boundary->friction = documentNumber(valueForKey(AttributeKey("friction"), map));
    boundary->restitution = documentNumber(valueForKey(AttributeKey("restitution"), map));
    boundary->radius = documentNumber(valueForKey(AttributeKey("radius"), map));
    return boundary;
}

PhysicsWorldBoundaryPointProperties*
BookParser::physicsWorldBoundaryPointPropertiesWithAttributes(const AttributeMap* map) {
    return new PhysicsWorldBoundaryPointProperties(
        engine::Point(documentNumber(valueForKey(AttributeKey("x"), map)),
                      documentNumber(valueForKey(AttributeKey("y"), map))));
}

VariableProperties* BookParser::variablePropertiesWithAttributes(const AttributeMap* /*map*/) {
    return new VariableProperties();
}

namespace {

// Particle emitter values, read only for particle actions, each as a number into its field.
struct NumberField {
    // The key is resolved to its number at compile time, so reading a table row costs one array
    // look-up and no text comparison.
    AttributeKey attribute;
    // A pointer to member: the row names the field, and readEmitter() supplies the emitter that it
    // is applied to.
    float ParticleEmitterProperties::*field;
};

// To read a further plain number for particle actions, add a row here; the loop in readEmitter()
// needs no change. Values that are not numbers are read there one by one.
constexpr NumberField kParticleNumbers[] = {
    {"posVarX", &ParticleEmitterProperties::posVarX},
    {"posVarY", &ParticleEmitterProperties::posVarY},
    {"speed", &ParticleEmitterProperties::speed},
    {"speedVar", &ParticleEmitterProperties::speedVar},
    {"gravityX", &ParticleEmitterProperties::gravityX},
    {"gravityY", &ParticleEmitterProperties::gravityY},
    {"radialAccel", &ParticleEmitterProperties::radialAccel},
    {"radialAccelVar", &ParticleEmitterProperties::radialAccelVar},
    {"tangentialAccel", &ParticleEmitterProperties::tangentialAccel},
    {"tangentialAccelVar", &ParticleEmitterProperties::tangentialAccelVar},
    {"angleVar", &ParticleEmitterProperties::angleVar},
    {"life", &ParticleEmitterProperties::life},
    {"lifeVar", &ParticleEmitterProperties::lifeVar},
    {"startSpin", &ParticleEmitterProperties::startSpin},
    {"startSpinVar", &ParticleEmitterProperties::startSpinVar},
    {"endSpin", &ParticleEmitterProperties::endSpin},
    {"endSpinVar", &ParticleEmitterProperties::endSpinVar},
    {"emissionNumber", &ParticleEmitterProperties::emissionNumber},
    {"startSize", &ParticleEmitterProperties::startSize},
    {"startSizeVar", &ParticleEmitterProperties::startSizeVar},
    {"endSize", &ParticleEmitterProperties::endSize},
    {"endSizeVar", &ParticleEmitterProperties::endSizeVar},
    {"startRadius", &ParticleEmitterProperties::startRadius},
    {"startRadiusVar", &ParticleEmitterProperties::startRadiusVar},
    {"endRadius", &ParticleEmitterProperties::endRadius},
    {"endRadiusVar", &ParticleEmitterProperties::endRadiusVar},
    {"rotatePerSecond", &ParticleEmitterProperties::rotatePerSecond},
    {"rotatePerSecondVar", &ParticleEmitterProperties::rotatePerSecondVar},
};

// Kept apart from the table above because these are read for other kinds of action too, and any
// one of them is enough to give such an action an emitter.
constexpr NumberField kColorVariances[] = {
    {"startColorRVar", &ParticleEmitterProperties::startColorRVar},
    {"startColorGVar", &ParticleEmitterProperties::startColorGVar},
    {"startColorBVar", &ParticleEmitterProperties::startColorBVar},
    {"startColorAVar", &ParticleEmitterProperties::startColorAVar},
    {"endColorRVar", &ParticleEmitterProperties::endColorRVar},
    {"endColorGVar", &ParticleEmitterProperties::endColorGVar},
    {"endColorBVar", &ParticleEmitterProperties::endColorBVar},
    {"endColorAVar", &ParticleEmitterProperties::endColorAVar},
};

// Whether the action gives any emitter setting: a particle action always does, another one only
// the colours of a puzzle's bursts (or a picture it does not use). An action without them keeps none, and
// reads as the defaults.
bool givesEmitter(const ActionProperties& action, const AttributeMap* map) {
    if (action.type == ActionTypeParticle) return true;
    auto given = [map](AttributeKey key) { return !isEmpty(valueForKey(key, map)); };
    if (given("startColor") || given("endColor") || given("particleImagePath")) return true;
    return std::any_of(std::begin(kColorVariances), std::end(kColorVariances),
                       [&](const NumberField& f) { return given(f.attribute); });
}

void readEmitter(ActionProperties& action, const AttributeMap* map) {
    // Leaves before editParticle() is called, so an action without emitter settings is not given
    // any.
    if (!givesEmitter(action, map)) return;
    auto value = [map](AttributeKey key) { return valueForKey(key, map); };
    action.setParticleStartColor(value("startColor"));
    action.setParticleEndColor(value("endColor"));
    ParticleEmitterProperties& emitter = action.editParticle();
    emitter.particleImagePath = resourcePath(value("particleImagePath"));
    // One given setting is enough to get here, so the other variances are written as well, from
    // the empty text where they are absent.
    for (const NumberField& f : kColorVariances)
        emitter.*f.field = documentNumber(value(f.attribute));
    if (action.type != ActionTypeParticle) return;
    // The emission angle is the action's own `angle`, read with the other kinds' fields.
    for (const NumberField& f : kParticleNumbers)
        emitter.*f.field = documentNumber(value(f.attribute));
    emitter.particleBlend = documentFlagTrue(value("particleBlend"));
    emitter.emissionByAnchor = documentFlagTrue(value("emissionByAnchor"));
    const char* mode = value("particleModeType");
    // Exactly these two spellings give 0. Any other text, and a missing mode, gives 1.
    emitter.particleModeType = std::strcmp(mode, "Gravity") == 0 || std::strcmp(mode, "gravity") == 0 ? 0 : 1;
}

// A state of 0 in the document means "any state".
int stateOrAny(const char* text) {
    const int state = documentInt(text);
    // Only 0 is replaced: "3" stays 3, and a negative number stays as written.
    return state == 0 ? -1 : state;
}

} // namespace

ActionProperties* BookParser::actionPropertiesWithAttributes(const AttributeMap* map) {
    auto value = [map](AttributeKey key) { return valueForKey(key, map); };
    auto action = std::make_unique<ActionProperties>();
    // Must come first: the url below depends on the type, and so does what readEmitter() reads at
    // the end.
    action->setType(value("type"));
    // One attribute feeds the field of each kind that uses it: "to" is a page, a scale or a
    // percentage of opacity; "file" a sound or an animation's frame prefix.
    const char* to = value("to");
    const char* file = value("file");
    const char* angle = value("angle");
    const char* color = value("color");
    const char* path = value("path");
    // For "to" = "50" this gives page 50, and further down a scale of 50 and an opacity of 0.5.
    // The action's type decides which of them has a meaning, so all are filled in without a check.
    action->destPageNumber = documentInt(to);
    action->delay = documentNumber(value("delay"));
    action->setEndPosition(documentNumber(value("x")), documentNumber(value("y")));
    action->destScaleX = action->destScaleY = documentNumber(to);
    action->opacityTo = documentNumber(to) / 100.0f;
    action->angle = documentNumber(angle);
    action->soundPath = resourcePath(file);
    action->successSoundPath = resourcePath(value("successSoundFile"));
    action->failSoundPath = resourcePath(value("failSoundFile"));
    action->soundPlayTime = documentNumber(value("playtime"));
    if (action->type == ActionTypeLink) action->url = value("url");
    action->setPageTransitionType(value("transitionType"));
    action->setWillDoType(value("actionwill"));
    action->setShootableType(value("shootable"));
    action->setFramesSequence(value("sequence"));
    // The same "file" text as soundPath, but without the resource directory in front.
    action->locationPrefix = allocateChar(file);
    // The text a set-text action shows on its text object.
    action->text = allocateChar(value("text"));
    action->rows = documentInt(value("row"));
    action->columns = documentInt(value("column"));
    action->startFrame = documentInt(value("startFrame"));
    action->endFrame = documentInt(value("endFrame"));
    // The sheet holds frameCount frames: an end frame past the last one is pulled back to it.
    const int sheetFrames = documentInt(value("frameCount"));
    // With frameCount 12 and endFrame 20, 20 > 11 and the end becomes 11. With both at 0, 0 > -1
    // and the end becomes -1. The comparison is made in long long because taking 1 from the
    // smallest int would overflow; the next line guards against the same case.
    if (static_cast<long long>(action->endFrame) > static_cast<long long>(sheetFrames) - 1) {
        action->endFrame = sheetFrames == std::numeric_limits<int>::min() ? sheetFrames : sheetFrames - 1;
    }
    // Replaces the sheet's count with the number of frames played, both ends included: 4 to 11
    // gives 8. A start past the end gives zero or less, as 5 to 3 gives -1. The difference of two
    // ints may not fit an int, so it is formed in long long and clamped.
    action->frameCount = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(action->endFrame) - action->startFrame + 1,
                              std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    action->frameHeight = static_cast<float>(documentInt(value("frameHeight")));
    action->frameWidth = static_cast<float>(documentInt(value("frameWidth")));
    action->jumpHeight = documentNumber(value("height"));
    if (action->type == ActionTypeWaddle) action->angle = documentNumber(angle);
    const int repeat = clampedRepeat(documentInt(value("repeat")));
    // An action runs at least once: 0 becomes 1, 3 stays 3, and 12000 has already become -1. The
    // field therefore holds -1 or a number from 1 to 9999.
    action->repeat = repeat == 0 ? 1 : repeat;
    action->setFlipDirectionFromString(value("direction"));
    action->setBackgroundColor(color);
    action->backgroundImage = allocateChar(path);
    // Both colours start white, so the same text leaves them equal: it is read once.
    action->brushColor = action->backgroundColor;
    action->brushImage = allocateChar(path);
    action->brushSizeMin = documentNumber(value("min"));
    action->brushSizeMax = documentNumber(value("max"));
    action->resilience = documentNumber(value("resilience"));
    action->elasticity = documentNumber(value("elasticity"));
    action->torque = documentNumber(value("torque"));
    // Only a missing duration becomes 1; a written "0" is read as a number. The count below
    // follows the same rule, and a missing targetId becomes -1.
    action->duration = isEmpty(value("duration")) ? 1.0f : documentNumber(value("duration"));
    // The two states to match turn 0 into -1 for "any"; the two next states below are read as they
    // stand, since there is no "any" to change to.
    action->localState = stateOrAny(value("id"));
    action->targetState = stateOrAny(value("targetlocalstate"));
    action->localNextState = documentInt(value("localnextstate"));
    action->nextState = documentInt(value("nextstate"));
    action->targetTag = isEmpty(value("targetId")) ? -1 : documentInt(value("targetId"));
    action->count = isEmpty(value("count")) ? 1 : documentInt(value("count"));
    action->trigger = documentInt(value("trigger"));
    // These three are written only when given, so the values that ActionProperties starts with
    // remain otherwise.
    if (!isEmpty(value("horizontal"))) action->horizontal = documentNumber(value("horizontal"));
    if (!isEmpty(value("vertical"))) action->vertical = documentNumber(value("vertical"));
    // The document's 1 is stored as 0, and any other number as 1.
    if (!isEmpty(value("kind"))) action->skewKind = documentNumber(value("kind")) == 1.0f ? 0 : 1;
    // As with elements, half an anchor counts as none. The names are spelled with capitals here,
    // unlike the "anchorx" and "anchory" of an element.
    if (!isEmpty(value("anchorX")) && !isEmpty(value("anchorY"))) {
        action->anchor = engine::Point(documentNumber(value("anchorX")), documentNumber(value("anchorY")));
    } else {
        action->anchor = engine::Point(0.5f, 0.5f);
    }
    action->sensorId = documentInt(value("sensorid"));
    action->equation = value("equation");
    action->maxX = value("maxx");
    action->maxY = value("maxy");
    action->minX = value("minx");
    action->minY = value("miny");
    // Documents write easings as their numbers; the word vocabulary above only ever yields 0 here.
    action->easeType = documentInt(value("easetype"));
    action->hintOpacity = documentNumber(value("hintOpacity"));
    action->pinchScale = documentFlagTrue(value("pinchScale"));
    action->pinchRotate = documentFlagTrue(value("pinchRotate"));
    action->addZdepthValue = documentInt(value("addZdepthValue"));
    action->pieceSpreadId = documentInt(value("pieceSpreadId"));
    action->scaleDownRatio = documentNumber(value("scaleDownRatio"));
    action->spreadMatColumns = documentInt(value("spreadMatColumn"));
    action->spreadMatRows = documentInt(value("spreadMatRow"));
    action->puzzleShape = documentInt(value("puzzleShape"));
    action->generous = static_cast<float>(documentInt(value("generous")));
    action->setAppearType(value("appearMotion"));
    action->setPuzzleParticleType(value("particleType"));
    action->puzzleShadow = documentFlagOne(value("puzzleShadow"));
    action->setPuzzleType(value("puzzleType"));
    action->pieceAnimated = documentFlagOne(value("pieceAnimated"));
    action->setPuzzleOutLineColor(value("outLineColor"));
    // Needs the type set at the top and the map still filled; buildAndAttach() clears the map as
    // soon as this builder returns.
    readEmitter(*action, map);
    return action.release();
}
