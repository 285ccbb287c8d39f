#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// An owned text of a property record: a copy of the document's text, or null when that text was
// empty. Copies of a record share the same text (it never changes after reading), and the text is
// freed with the last record that holds it. One pointer wide: a book's records hold tens of
// thousands of texts, most of them null.
class PropertyText {
  public:
    PropertyText() = default;
    PropertyText(std::nullptr_t) {}
    // Null for a null or empty text.
    PropertyText(const char* text);
    explicit PropertyText(std::string_view text);
    explicit PropertyText(std::string&& text);
    // The two texts one after the other (a path in a folder); null when both are empty.
    PropertyText(std::string_view first, std::string_view second);

    // Most record texts are null: those take no call to copy, move or free.
    PropertyText(const PropertyText& other) noexcept : m_text(other.m_text) {
        if (m_text) hold();
    }
    PropertyText(PropertyText&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    PropertyText& operator=(const PropertyText& other) noexcept;
    PropertyText& operator=(PropertyText&& other) noexcept {
        if (this != &other) {
            if (m_text) release();
            m_text = std::exchange(other.m_text, nullptr);
        }
        return *this;
    }
    ~PropertyText() {
        if (m_text) release();
    }

    // Null when there is no text; otherwise valid as long as any holder lives.
    const char* get() const { return m_text; }
    operator const char*() const { return get(); }
    bool isNull() const { return !m_text; }
    // A record text is never empty: empty is null.
    bool empty() const { return isNull(); }
    // The text, or the empty string for null.
    std::string_view view() const;

  private:
    // The text follows a header with its count of holders and its length, and ends in a zero, all
    // in one allocation.
    struct Header;
    Header* header() const;
    void assign(std::string_view first, std::string_view second = {});
    // Both for a text that is not null.
    void hold() const noexcept;
    void release() noexcept;

    const char* m_text = nullptr;
};
