#include "player/document/AttributeMap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

void AttributeMap::add(const char* name, const char* value) {
    if (!name) return;
    // Names longer than any attribute an author writes still hash and compare correctly; only the
    // stored length saturates.
    // Hashed and measured in one pass (the same hash as AttributeKey::hashOf).
    uint32_t hash = 2166136261u;
    size_t length = 0;
    for (; name[length]; ++length)
        hash = (hash ^ static_cast<unsigned char>(name[length])) * 16777619u;
    m_entries.push_back(
        {hash, static_cast<uint32_t>(std::min<size_t>(length, UINT32_MAX)), name, value ? value : ""});
    m_indexed = false;
}

void AttributeMap::addCopy(std::string_view name, std::string_view value) {
    const char* n = m_copies.emplace_back(name).c_str();
    const char* v = m_copies.emplace_back(value).c_str();
    add(n, v);
}

void AttributeMap::clear() {
    m_entries.clear();
    m_copies.clear();
    m_index.clear();
    m_distinct = 0;
    m_indexed = true;
}

void AttributeMap::indexIfNeeded() const {
    if (m_indexed) return;
    size_t slots = 16;
    while (slots < m_entries.size() * 2)
        slots *= 2;
    m_index.assign(slots, -1);
    m_distinct = 0;
    const size_t mask = slots - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        for (size_t slot = e.hash & mask;; slot = (slot + 1) & mask) {
            const int32_t at = m_index[slot];
            if (at < 0) {
                m_index[slot] = static_cast<int32_t>(i);
                ++m_distinct;
                break;
            }
            const Entry& other = m_entries[static_cast<size_t>(at)];
            // The same name again: the first value given stays.
            if (other.hash == e.hash && other.length == e.length && std::strcmp(other.name, e.name) == 0)
                break;
        }
    }
    m_indexed = true;
}

const char* AttributeMap::find(const char* name) const {
    if (!name) return nullptr;
    const size_t length = std::strlen(name);
    if (length > UINT32_MAX) return nullptr;
    indexIfNeeded();
    return findIndexed(name, AttributeKey::hashOf(name), static_cast<uint32_t>(length));
}

size_t AttributeMap::size() const {
    indexIfNeeded();
    return m_distinct;
}

std::vector<const AttributeMap::Entry*> AttributeMap::byName() const {
    indexIfNeeded();
    std::vector<const Entry*> entries;
    entries.reserve(m_distinct);
    for (int32_t at : m_index) {
        if (at >= 0) entries.push_back(&m_entries[static_cast<size_t>(at)]);
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return std::strcmp(a->name, b->name) < 0; });
    return entries;
}

const char* valueForKey(const char* key, const AttributeMap* map) {
    const char* value = map ? map->find(key) : nullptr;
    return value ? value : "";
}
