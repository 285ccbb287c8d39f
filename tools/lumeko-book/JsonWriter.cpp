#include "tools/lumeko-book/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    size_t length = 0;
    uint32_t min = 0;
    if (c < 0x80) return 1;
    if ((c & 0xe0) == 0xc0) {
        length = 2;
        min = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
        length = 3;
        min = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    uint32_t code = c & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

} // namespace

void JsonWriter::newline() {
    m_out.push_back('\n');
    m_out.append(m_hasItems.size() * 2, ' ');
}

void JsonWriter::beforeValue() {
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
    m_out.push_back('"');
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            m_out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (length > 1) {
            m_out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                m_out += escape;
            } else {
                m_out.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    m_out.push_back('"');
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
    m_out.push_back('[');
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) m_out += ", ";
        m_out += std::to_string(list[i]);
    }
    m_out.push_back(']');
}
