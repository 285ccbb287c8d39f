/*
 * Keeps a text as one pointer to characters in a heap block whose Header, just before them, counts
 * the holders. Assigning shares the block instead of copying the characters, and the last release
 * frees it. An empty text has a null pointer and no block, so header(), hold() and release() need
 * a non-null m_text.
 */
#include "player/document/PropertyText.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

// Records are copied and freed on more than one thread (a page built ahead, a copied piece), so
// the count is atomic.
struct PropertyText::Header {
    std::atomic<size_t> holders;
    size_t length;
};

static_assert(sizeof(PropertyText) == sizeof(const char*));

PropertyText::PropertyText(const char* text) {
    if (text && *text) assign(text);
}

PropertyText::PropertyText(std::string_view text) {
    if (!text.empty()) assign(text);
}

PropertyText::PropertyText(std::string&& text) {
    // The characters are copied; the string's own buffer is not taken over.
    if (!text.empty()) assign(text);
}

PropertyText::PropertyText(std::string_view first, std::string_view second) {
    if (!first.empty() || !second.empty()) assign(first, second);
}

PropertyText& PropertyText::operator=(const PropertyText& other) noexcept {
    const char* text = other.m_text; // before release(): `other` may be this text
    // Holding first keeps a shared block alive: on self-assignment a count of 1 goes to 2 and
    // back, never to 0.
    if (text) other.hold();
    if (m_text) release();
    m_text = text;
    return *this;
}

PropertyText::Header* PropertyText::header() const {
    return reinterpret_cast<Header*>(const_cast<char*>(m_text) - sizeof(Header));
}

// Overwrites m_text without releasing it, so it suits only an object that holds no text yet. "ab"
// and "cd" give length 4 and a block of the header plus 5 bytes.
void PropertyText::assign(std::string_view first, std::string_view second) {
    const size_t length = first.size() + second.size();
    char* block = static_cast<char*>(::operator new(sizeof(Header) + length + 1));
    new (block) Header{{1}, length};
    char* text = block + sizeof(Header);
    std::copy(second.begin(), second.end(), std::copy(first.begin(), first.end(), text));
    text[length] = '\0';
    m_text = text;
}

void PropertyText::hold() const noexcept {
    header()->holders.fetch_add(1, std::memory_order_relaxed);
}

void PropertyText::release() noexcept {
    Header* h = header();
    m_text = nullptr;
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
    if (h->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        h->~Header();
        ::operator delete(h);
    }
}

std::string_view PropertyText::view() const {
    if (!m_text) return {};
    return std::string_view(m_text, header()->length);
}
