/*
 * Files the names and values of one element and looks them up again. add() asks KnownAttributes
 * for a number and puts the value in the numbered table or, without a number, in the list of other
 * names; find() repeats that question to know where to look. byName() joins both stores into one
 * sorted list without repeats. Pointers passed to add() are only borrowed, so the map must be
 * cleared before their text goes away.
 */
#include "player/document/AttributeMap.h"

#include <algorithm>
#include <cstring>

void AttributeMap::add(const char* name, const char* value) {
    if (!name) return;
    if (!value) value = "";
    const int id = KnownAttributes::find(name);
    if (id == KnownAttributes::kUnknown) {
        m_others.push_back({name, value});
        return;
    }
    const char*& slot = m_known[static_cast<size_t>(id)];
    if (slot) return; // the first value given stays
    slot = value;
    // Reached once per number between two clears, so m_set holds no repeats and byName() lists
    // each known name once.
    m_set.push_back(static_cast<uint16_t>(id));
}

void AttributeMap::addCopy(std::string_view name, std::string_view value) {
    // A deque grows at its end without moving the strings it holds, so these pointers stay valid
    // as more copies are added.
    const char* n = m_copies.emplace_back(name).c_str();
    const char* v = m_copies.emplace_back(value).c_str();
    add(n, v);
}

void AttributeMap::clear() {
    for (uint16_t id : m_set)
        m_known[id] = nullptr;
    m_set.clear();
    m_others.clear();
    m_copies.clear();
}

const char* AttributeMap::find(const char* name) const {
    if (!name) return nullptr;
    const int id = KnownAttributes::find(name);
    if (id != KnownAttributes::kUnknown) return m_known[static_cast<size_t>(id)];
    for (const Entry& e : m_others) {
        if (std::strcmp(e.name, name) == 0) return e.value;
    }
    return nullptr;
}

std::vector<AttributeMap::Entry> AttributeMap::byName() const {
    std::vector<Entry> entries(m_others);
    // Stable: of a name given more than once, the first value given comes first and is kept.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) < 0; });
    entries.erase(
        std::unique(entries.begin(), entries.end(),
                    [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) == 0; }),
        entries.end());
    // Known names are numbered in name order (their texts end in a zero, as literals do).
    std::vector<uint16_t> ids(m_set);
    std::sort(ids.begin(), ids.end());
    for (uint16_t id : ids)
        entries.push_back({KnownAttributes::name(id).data(), m_known[id]});
    // The last ids.size() entries are the known names, already sorted, so a merge is enough. No
    // name is in both runs, because add() sends it to one store.
    std::inplace_merge(entries.begin(), entries.end() - long(ids.size()), entries.end(),
                       [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) < 0; });
    return entries;
}

const char* valueForKey(const char* key, const AttributeMap* map) {
    const char* value = map ? map->find(key) : nullptr;
    return value ? value : "";
}
