#include "player/document/AttributeMap.h"

#include <algorithm>
#include <cstring>

namespace {

bool nameLess(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) {
    return std::strcmp(a.first, b.first) < 0;
}

} // namespace

void AttributeMap::add(const char* name, const char* value) {
    if (!name) return;
    m_entries.emplace_back(name, value ? value : "");
    m_sorted = m_entries.size() <= 1;
}

void AttributeMap::addCopy(std::string_view name, std::string_view value) {
    const char* n = m_copies.emplace_back(name).c_str();
    const char* v = m_copies.emplace_back(value).c_str();
    add(n, v);
}

void AttributeMap::clear() {
    m_entries.clear();
    m_copies.clear();
    m_sorted = true;
}

void AttributeMap::sortIfNeeded() const {
    if (m_sorted) return;
    // Stable, so that among equal names the first one given stays first and is the one kept.
    std::stable_sort(m_entries.begin(), m_entries.end(), nameLess);
    auto last = std::unique(m_entries.begin(), m_entries.end(),
                            [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) == 0; });
    m_entries.erase(last, m_entries.end());
    m_sorted = true;
}

const char* AttributeMap::find(const char* name) const {
    if (!name) return nullptr;
    sortIfNeeded();
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(name, ""), nameLess);
    if (it == m_entries.end() || std::strcmp(it->first, name) != 0) return nullptr;
    return it->second;
}

size_t AttributeMap::size() const {
    sortIfNeeded();
    return m_entries.size();
}

const char* valueForKey(const char* key, const AttributeMap* map) {
    if (!map) return "";
    const char* value = map->find(key);
    return value ? value : "";
}
