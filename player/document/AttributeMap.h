#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The attributes and properties of one document element, by name. The first value given for a
// name is the one kept. Names and values given to add() are borrowed: the document reader's map
// points into the parsed document, which outlives it; addCopy() keeps its own copies.
class AttributeMap {
  public:
    // Null names are ignored; a null value is stored as the empty text.
    void add(const char* name, const char* value);
    void addCopy(std::string_view name, std::string_view value);
    void clear();

    // The value stored under `name`, or null when there is none.
    const char* find(const char* name) const;
    // Distinct names in the map.
    size_t size() const;
    bool empty() const { return m_entries.empty(); }

    // Calls f(name, value) for each name in name order.
    template <class F> void forEach(F&& f) const {
        sortIfNeeded();
        for (const auto& [name, value] : m_entries)
            f(name, value);
    }

  private:
    void sortIfNeeded() const;

    // Entries in arrival order until the first lookup, then sorted by name with later duplicates
    // dropped. Sorting once per element keeps a map of thousands of attributes at n log n.
    mutable std::vector<std::pair<const char*, const char*>> m_entries;
    mutable bool m_sorted = true;
    std::deque<std::string> m_copies;
};

// The value stored under `key`, or the empty text when the key is absent or the map is null.
const char* valueForKey(const char* key, const AttributeMap* map);
