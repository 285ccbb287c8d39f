#pragma once

#include "player/document/KnownAttributes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// A name the record builders read, matched to its number when the program is compiled.
struct AttributeKey {
    consteval AttributeKey(const char* key) : id(KnownAttributes::idOf(key)) {}

    int id;
};

// The attributes and properties of one document element, by name. The first value given for a
// name is the one kept. Names and values given to add() are borrowed: the document reader's map
// points into the parsed document, which outlives it; addCopy() keeps its own copies.
//
// Each name is matched once, when it is added, to the number of a name the builders read, and its
// value is kept in a flat table under that number; a builder's look-up is then one array read.
// Names the builders do not read are kept too, in arrival order, for look-ups by name.
class AttributeMap {
  public:
    // Null names are ignored; a null value is stored as the empty text.
    void add(const char* name, const char* value);
    void addCopy(std::string_view name, std::string_view value);
    void clear();

    // The value stored under the name, or null when there is none.
    const char* find(const char* name) const;
    const char* find(const AttributeKey& key) const { return m_known[static_cast<size_t>(key.id)]; }
    // Distinct names in the map.
    size_t size() const { return byName().size(); }
    bool empty() const { return m_set.empty() && m_others.empty(); }

    // Calls f(name, value) for each distinct name in name order.
    template <class F> void forEach(F&& f) const {
        for (const Entry& e : byName())
            f(e.name, e.value);
    }

  private:
    struct Entry {
        const char* name;
        const char* value;
    };

    std::vector<Entry> byName() const;

    // The value of each known name by its number, null where none was given; m_set lists the
    // numbers given, so that clearing touches only those.
    std::array<const char*, KnownAttributes::kCount> m_known{};
    std::vector<uint16_t> m_set;
    // Names the builders do not read, repeats included, in arrival order.
    std::vector<Entry> m_others;
    std::deque<std::string> m_copies;
};

// The value stored under `key`, or the empty text when the key is absent or the map is null.
const char* valueForKey(const char* key, const AttributeMap* map);
inline const char* valueForKey(const AttributeKey& key, const AttributeMap* map) {
    const char* value = map ? map->find(key) : nullptr;
    return value ? value : "";
}
