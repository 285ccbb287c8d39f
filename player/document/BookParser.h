#pragma once

#include "engine/base/Ref.h"
#include "player/document/AttributeMap.h"
#include "player/document/BookProperties.h"
#include "player/document/PropertyText.h"
#include "player/document/PropertyTypes.h"

#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}

class ActionProperties;
class NodeProperties;
class PageProperties;
class PhysicsWorldBoundaryProperties;
class PhysicsWorldBoundaryPointProperties;
class VariableProperties;

// Reads a book document ("book.xml") into a tree of property records. One reader serves one
// document: create it, call one parse operation, take the book record, delete the reader. Reading
// is lenient and never fails: a missing file, bytes that are not XML or a document without "book"
// give a book record without pages.
class BookParser : public engine::Ref {
  public:
    BookParser() = default;

    // Reads the file at `path` (relative to the resource directory) and parses it. Always true; a
    // file that cannot be read is parsed as an empty document.
    bool parseXMLFileWithProperties(const char* path);
    // Parses the bytes (copied; the caller keeps them) and builds the record tree. Always true.
    bool parseXMLFileWithPropertiesData(const unsigned char* data, unsigned long size);

    // The root of the tree built by the last read, or null before any. The reader does not own it:
    // whoever plays the book deletes it.
    BookProperties* getBookProperties() const { return m_bookProperties; }
    // The same root, handed over as an owner.
    std::unique_ptr<BookProperties> takeBookProperties();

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
    void readPage(const pugi::xml_node& page);
    void readElement(const pugi::xml_node& element, int layer);
    void readSubtypes(const pugi::xml_node& subtypes, NodeProperties& node);
    // Fills the attribute map from the element's attributes, then its properties; the page's
    // music property also brings its "stop" and "repeat" keys.
    void fillAttributes(const pugi::xml_node& element, bool withMusicKeys);
    // Hands `record` to the record on top of the stack (which owns it from then on).
    void attachToTop(LumekoObjectProperties* record);

    BookProperties* m_bookProperties = nullptr; // not owned
    AttributeMap m_attributes;
    std::vector<LumekoObjectProperties*> m_recordStack; // records of the tree; not owned
};

// The text as an owned record text: null for an empty text, else a copy.
PropertyText allocateChar(const char* text);
