#pragma once

#include "engine/base/Types.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A small streaming JSON writer with two-space indentation, or all on one line (a JSON-lines
// record). Texts are escaped, and bytes that are not valid UTF-8 are written as U+FFFD so that the
// output is always valid JSON, whatever a book holds. Floats are written in their shortest exact
// form; a non-finite float is written as null.
class JsonWriter {
  public:
    explicit JsonWriter(bool oneLine = false) : m_oneLine(oneLine) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the current object.
    void key(std::string_view name);

    void value(int v);
    void value(long long v);
    void value(float v);
    void value(bool v);
    void value(std::string_view text);
    // Null for a null text.
    void value(const char* text);
    void null();
    void value(const engine::Point& p);
    void value(const engine::Size& s);
    void value(const engine::Color4F& c);
    void value(const std::vector<int>& list);

    template <class T> void member(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    const std::string& str() const { return m_out; }

  private:
    void beforeValue();
    void newline();
    void floatArray(std::initializer_list<float> values);
    void writeFloat(float v);
    void writeString(std::string_view text);

    std::string m_out;
    // One entry per open object or array: whether it already has a member.
    std::vector<bool> m_hasItems;
    bool m_afterKey = false;
    bool m_oneLine = false;
};
