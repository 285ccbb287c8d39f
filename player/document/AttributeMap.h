#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// A name the record builders look up, hashed when the program is compiled: a builder asks for far
// more names than an element has, so a lookup must cost little more than one hash probe.
struct AttributeKey {
    static constexpr uint32_t hashOf(const char* name) {
        uint32_t h = 2166136261u; // FNV-1a
        for (; *name; ++name)
            h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
        return h;
    }

    static constexpr uint32_t lengthOf(const char* name) {
        uint32_t n = 0;
        while (name[n])
            ++n;
        return n;
    }

    consteval AttributeKey(const char* key) : name(key), hash(hashOf(key)), length(lengthOf(key)) {}

    const char* name;
    uint32_t hash;
    uint32_t length;
};

// The attributes and properties of one document element, by name. The first value given for a
// name is the one kept. Names and values given to add() are borrowed: the document reader's map
// points into the parsed document, which outlives it; addCopy() keeps its own copies.
class AttributeMap {
  public:
    // Null names are ignored; a null value is stored as the empty text.
    void add(const char* name, const char* value);
    void addCopy(std::string_view name, std::string_view value);
    void clear();

    // The value stored under the name, or null when there is none.
    const char* find(const char* name) const;
    const char* find(const AttributeKey& key) const {
        if (!m_indexed) indexIfNeeded();
        return findIndexed(key.name, key.hash, key.length);
    }
    // Distinct names in the map.
    size_t size() const;
    bool empty() const { return m_entries.empty(); }

    // Calls f(name, value) for each distinct name in name order.
    template <class F> void forEach(F&& f) const {
        for (const Entry* e : byName())
            f(e->name, e->value);
    }

  private:
    struct Entry {
        uint32_t hash;
        uint32_t length;
        const char* name;
        const char* value;
    };

    // A builder looks up some hundred names per element, most of them absent: the probe is inline.
    const char* findIndexed(const char* name, uint32_t hash, uint32_t length) const {
        if (m_index.empty()) return nullptr;
        const size_t mask = m_index.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const int32_t at = m_index[slot];
            if (at < 0) return nullptr;
            const Entry& e = m_entries[static_cast<size_t>(at)];
            if (e.hash == hash && e.length == length && std::memcmp(e.name, name, length) == 0)
                return e.value;
        }
    }
    // Builds the hash index over the entries, once per filled map.
    void indexIfNeeded() const;
    std::vector<const Entry*> byName() const;

    // Entries in arrival order; the index is an open-addressing table of entry positions (-1 for
    // a free slot) holding the first entry of each name.
    std::vector<Entry> m_entries;
    mutable std::vector<int32_t> m_index;
    mutable size_t m_distinct = 0;
    mutable bool m_indexed = true;
    std::deque<std::string> m_copies;
};

// The value stored under `key`, or the empty text when the key is absent or the map is null.
const char* valueForKey(const char* key, const AttributeMap* map);
inline const char* valueForKey(const AttributeKey& key, const AttributeMap* map) {
    const char* value = map ? map->find(key) : nullptr;
    return value ? value : "";
}
