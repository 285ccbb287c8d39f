#include "player/document/PropertyText.h"

#include <algorithm>
#include <cstring>
#include <utility>

PropertyText::PropertyText(const char* text) {
    if (text && *text) assign(text);
}

PropertyText::PropertyText(std::string_view text) {
    if (!text.empty()) assign(text);
}

PropertyText::PropertyText(std::string&& text) {
    if (!text.empty()) assign(text);
}

PropertyText::PropertyText(std::string_view first, std::string_view second) {
    if (!first.empty() || !second.empty()) assign(first, second);
}

void PropertyText::assign(std::string_view first, std::string_view second) {
    const size_t length = first.size() + second.size();
    auto block = std::make_shared_for_overwrite<char[]>(sizeof length + length + 1);
    std::memcpy(block.get(), &length, sizeof length);
    char* text = std::copy(first.begin(), first.end(), block.get() + sizeof length);
    std::copy(second.begin(), second.end(), text);
    block[sizeof length + length] = '\0';
    // Takes over the block's count, points at the text.
    const char* start = block.get() + sizeof length;
    m_text = std::shared_ptr<const char>(std::move(block), start);
}

std::string_view PropertyText::view() const {
    if (!m_text) return {};
    size_t length = 0;
    std::memcpy(&length, m_text.get() - sizeof length, sizeof length);
    return std::string_view(m_text.get(), length);
}
