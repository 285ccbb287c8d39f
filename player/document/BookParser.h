#pragma once

#include "engine/base/Ref.h"
#include "player/document/AttributeMap.h"
#include "player/document/BookProperties.h"
#include "player/document/PropertyText.h"
#include "player/document/PropertyTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

class ActionProperties;
class NodeProperties;
class PageProperties;
class PhysicsWorldBoundaryProperties;
class PhysicsWorldBoundaryPointProperties;
class VariableProperties;

// Reads a book document ("book.xml") into a tree of property records. One reader serves one
// document: create it, call one parse operation, take the book record, delete the reader. Reading
// is lenient and never fails: a missing file, bytes that are not XML or a document without "book"
// give a book record without pages. A document that stops parsing part-way is read up to that
// point, and a document larger than any real book is read up to the reader's limits; each such
// cut is logged and listed in readingProblems().
class BookParser : public engine::Ref {
  public:
    // Bounds no real book reaches; what lies beyond one is left out and the rest is kept.
    struct Limits {
        size_t pages = 10000;
        size_t elementsPerPage = 10000;
        size_t actionsPerElement = 1000;
        // Book, pages, elements and actions together.
        size_t records = 200000;
        // Element and attribute marks ('<' and '=') in the document: bounds the parsed XML tree,
        // which the XML parser builds whole before the walk, to a few hundred megabytes.
        size_t markup = 4000000;
    };

    BookParser();
    ~BookParser() override;

    // Reads the file at `path` (relative to the resource directory) and parses it. Always true; a
    // file that cannot be read is parsed as an empty document. Problems name the file by `path`.
    bool parseXMLFileWithProperties(const char* path);
    // Parses the bytes (copied; the caller keeps them) and builds the record tree. Always true.
    bool parseXMLFileWithPropertiesData(const unsigned char* data, unsigned long size);

    // The name problems give the document: "book.xml" unless a path was read.
    void setDocumentName(std::string name) { m_documentName = std::move(name); }
    void setLimits(const Limits& limits) { m_limits = limits; }
    // Keeps the parsed XML tree of the next read for takeDocument() (the author's tool checks the
    // words of the document against the records read from it).
    void setKeepsDocument(bool keep) { m_keepsDocument = keep; }

    // The root of the tree built by the last read, or null before any. The reader does not own it:
    // whoever plays the book deletes it.
    BookProperties* getBookProperties() const { return m_bookProperties; }
    // The same root, handed over as an owner.
    std::unique_ptr<BookProperties> takeBookProperties();

    // What the last read could not take in, one sentence each, in the order met, each starting
    // with the document's name: where the XML stopped parsing (line and column), a limit that cut
    // the book short, memory that ran out. Empty for a document read whole.
    const std::vector<std::string>& readingProblems() const { return m_problems; }
    // The XML tree the last read walked, as far as it parsed and within the limits; null unless
    // setKeepsDocument(true) came before the read.
    std::unique_ptr<pugi::xml_document> takeDocument();
    // The XML parser's complaint and where it stopped ("Start-end tags mismatch at line 3, column
    // 7"); empty when the document parsed to its end.
    const std::string& xmlError() const { return m_xmlError; }

    // The "book" element of a parsed document: a top-level element of that name, else one inside
    // a top-level wrapper element. Null when there is neither.
    static pugi::xml_node bookElement(const pugi::xml_document& document);

    // Builds a record of `kind` from the map (null reads as empty). `index` is the layer count for
    // a page and the layer index for an element. Null, with a log line, for a kind without builder.
    LumekoObjectProperties* objectPropertiesOfTypeWithAttributes(LumekoElementType kind,
                                                                 const AttributeMap* map, int index);

    BookProperties* bookPropertiesWithAttributes(const AttributeMap* map);
    PageProperties* pagePropertiesWithAttributes(const AttributeMap* map, int layerCount);
    NodeProperties* nodePropertiesWithAttributes(const AttributeMap* map, int layer);
    ActionProperties* actionPropertiesWithAttributes(const AttributeMap* map);
    PhysicsWorldBoundaryProperties* physicsWorldBoundaryPropertiesWithAttributes(const AttributeMap* map);
    PhysicsWorldBoundaryPointProperties*
    physicsWorldBoundaryPointPropertiesWithAttributes(const AttributeMap* map);
    VariableProperties* variablePropertiesWithAttributes(const AttributeMap* map);

  private:
    void readDocument(const unsigned char* data, size_t size);
    // Parses the bytes, within the markup limit, and notes what stopped the parse early.
    void parseXml(pugi::xml_document& document, const unsigned char* data, size_t size);
    void readPage(const pugi::xml_node& page);
    void readElement(const pugi::xml_node& element, int layer);
    void readSubtypes(const pugi::xml_node& subtypes, NodeProperties& node);
    // Fills the attribute map from the element's attributes, then its properties; the page's
    // music property also brings its "stop" and "repeat" keys.
    void fillAttributes(const pugi::xml_node& element, bool withMusicKeys);
    // Builds the record of `kind` from the filled map, clears the map and hands the record to the
    // record on top of the stack. Null, with a problem noted, once the book holds as many records
    // as the limit allows.
    LumekoObjectProperties* buildAndAttach(LumekoElementType kind, int index);
    // Hands `record` to the record on top of the stack (which owns it from then on).
    void attachToTop(LumekoObjectProperties* record);
    // Logs the problem and lists it; never throws (it also reports memory that ran out).
    void noteProblem(const std::string& problem) noexcept;
    // After memory ran out mid-walk: notes it and makes sure there is a book record if it can.
    void noteOutOfMemory() noexcept;
    // "book.xml" or "book.xml, page 3" or "book.xml, page 3, element 12": where the walk is.
    std::string where() const;

    BookProperties* m_bookProperties = nullptr; // not owned
    AttributeMap m_attributes;
    std::vector<LumekoObjectProperties*> m_recordStack; // records of the tree; not owned
    Limits m_limits;
    bool m_keepsDocument = false;
    std::unique_ptr<pugi::xml_document> m_document;
    std::string m_documentName = "book.xml";
    std::vector<std::string> m_problems;
    std::string m_xmlError;
    size_t m_records = 0;
    // The page (counted from 0) and element tag the walk is in, -1 outside them.
    long m_pageIndex = -1;
    long m_elementTag = -1;
    bool m_recordLimitReached = false;
};

// The text as an owned record text: null for an empty text, else a copy.
PropertyText allocateChar(const char* text);
