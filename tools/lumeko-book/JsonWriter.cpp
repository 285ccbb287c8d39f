/*
 * Builds JSON text piece by piece in one string. Each value, opening bracket and key first goes
 * through beforeValue, which decides on the comma and line break from a stack with one flag per
 * open container. Callers must close what they open, in order, and follow each key with exactly
 * one value.
 */
#include "tools/lumeko-book/JsonWriter.h"

#include "engine/base/TextEscape.h"

#include <charconv>
#include <cmath>
#include <cstdio>

void JsonWriter::newline() {
    if (m_oneLine) {
        // The space follows a comma only, giving {"a": 1, "b": 2} with none inside the brackets.
        if (!m_out.empty() && m_out.back() == ',') m_out.push_back(' ');
        return;
    }
    m_out.push_back('\n');
    m_out.append(m_hasItems.size() * 2, ' ');
}

void JsonWriter::beforeValue() {
    // A value after its key stays on the key's line; the key has already written the comma and
    // break for the pair.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasItems.empty()) return;
    if (m_hasItems.back()) m_out.push_back(',');
    m_hasItems.back() = true;
    newline();
}

void JsonWriter::beginObject() {
    beforeValue();
    m_out.push_back('{');
    m_hasItems.push_back(false);
}

void JsonWriter::endObject() {
    const bool hadItems = m_hasItems.back();
    // Popped before the line break so that the closing bracket is indented one level less than the
    // members. An empty object gets no break and stays {}.
    m_hasItems.pop_back();
    if (hadItems) newline();
    m_out.push_back('}');
}

void JsonWriter::beginArray() {
    beforeValue();
    m_out.push_back('[');
    m_hasItems.push_back(false);
}

void JsonWriter::endArray() {
    const bool hadItems = m_hasItems.back();
    m_hasItems.pop_back();
    if (hadItems) newline();
    m_out.push_back(']');
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    writeString(name);
    m_out.append(": ");
    m_afterKey = true;
}

void JsonWriter::value(int v) {
    beforeValue();
    m_out += std::to_string(v);
}

void JsonWriter::value(long long v) {
    beforeValue();
    m_out += std::to_string(v);
}

void JsonWriter::value(float v) {
    beforeValue();
    writeFloat(v);
}

void JsonWriter::writeFloat(float v) {
    if (!std::isfinite(v)) {
        m_out += "null";
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    // Should the conversion fail, the range is empty and no stray bytes are written.
    m_out.append(buffer, ec == std::errc() ? end : buffer);
}

void JsonWriter::value(bool v) {
    beforeValue();
    m_out += v ? "true" : "false";
}

void JsonWriter::null() {
    beforeValue();
    m_out += "null";
}

void JsonWriter::value(const char* text) {
    if (!text) {
        null();
        return;
    }
    value(std::string_view(text));
}

void JsonWriter::value(std::string_view text) {
    beforeValue();
    writeString(text);
}

void JsonWriter::writeString(std::string_view text) {
    m_out += engine::jsonString(text);
}

void JsonWriter::floatArray(std::initializer_list<float> values) {
    beforeValue();
    m_out.push_back('[');
    bool first = true;
    for (float v : values) {
        if (!first) m_out += ", ";
        first = false;
        writeFloat(v);
    }
    m_out.push_back(']');
}

void JsonWriter::value(const engine::Point& p) {
    floatArray({p.x, p.y});
}

void JsonWriter::value(const engine::Size& s) {
    floatArray({s.width, s.height});
}

void JsonWriter::value(const engine::Color4F& c) {
    floatArray({c.r, c.g, c.b, c.a});
}

void JsonWriter::value(const std::vector<int>& list) {
    beforeValue();
    // Kept on one line even in indented output, as floatArray does.
    m_out.push_back('[');
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) m_out += ", ";
        m_out += std::to_string(list[i]);
    }
    m_out.push_back(']');
}
