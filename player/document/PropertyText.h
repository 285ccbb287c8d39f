#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// An owned text of a property record: a copy of the document's text, or null when that text was
// empty. Copies of a record share the same text (it never changes after reading), and the text is
// freed with the last record that holds it.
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

    // Null when there is no text; otherwise valid as long as any holder lives.
    const char* get() const { return m_text.get(); }
    operator const char*() const { return get(); }
    bool isNull() const { return !m_text; }
    // A record text is never empty: empty is null.
    bool empty() const { return isNull(); }
    // The text, or the empty string for null.
    std::string_view view() const;

  private:
    // The text with its length stored before it and a zero after it, in one allocation with the
    // count of its holders: a book's records hold tens of thousands of texts.
    void assign(std::string_view first, std::string_view second = {});

    std::shared_ptr<const char> m_text;
};
