#include "hosts/desktop/TraceWriter.h"

#include <charconv>
#include <cmath>

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t length;
    uint32_t minimum;
    uint32_t codePoint;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = c & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

} // namespace

TraceValue::TraceValue(std::string_view text) : m_json(TraceWriter::quote(text)) {}

TraceValue::TraceValue(const char* text) : m_json(text ? TraceWriter::quote(text) : "null") {}

TraceValue::TraceValue(double value) : m_json(TraceWriter::number(value)) {}

TraceValue TraceValue::array(const std::vector<TraceValue>& items) {
    std::string json = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) json += ',';
        json += items[i].json();
    }
    json += ']';
    return raw(std::move(json));
}

TraceValue TraceValue::raw(std::string json) {
    TraceValue value;
    value.m_json = std::move(json);
    return value;
}

TraceWriter::~TraceWriter() {
    close();
}

bool TraceWriter::open(const std::string& path) {
    close();
    if (path == "-") {
        m_file = stdout;
        m_ownsFile = false;
        return true;
    }
    m_file = std::fopen(path.c_str(), "w");
    m_ownsFile = m_file != nullptr;
    return m_file != nullptr;
}

void TraceWriter::openInMemory() {
    close();
    m_inMemory = true;
    m_lines.clear();
}

void TraceWriter::close() {
    if (m_file) {
        std::fflush(m_file);
        if (m_ownsFile) std::fclose(m_file);
    }
    m_file = nullptr;
    m_ownsFile = false;
    m_inMemory = false;
}

void TraceWriter::setTime(double seconds, uint64_t frame) {
    m_seconds = seconds;
    m_frame = frame;
}

void TraceWriter::write(std::string_view event, std::initializer_list<TraceField> fields) {
    write(event, std::vector<TraceField>(fields));
}

void TraceWriter::write(std::string_view event, const std::vector<TraceField>& fields) {
    if (!isOpen()) return;
    std::string line =
        "{\"t\":" + number(m_seconds) + ",\"frame\":" + std::to_string(m_frame) + ",\"ev\":" + quote(event);
    for (const TraceField& field : fields) {
        line += ',';
        line += quote(field.key);
        line += ':';
        line += field.value.json();
    }
    line += '}';
    emit(line);
}

void TraceWriter::emit(const std::string& line) {
    if (m_inMemory) {
        m_lines.push_back(line);
        return;
    }
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    // A run may end in the middle of a frame (exit, a crash in a book): every line must be out.
    std::fflush(m_file);
}

std::string TraceWriter::quote(std::string_view text) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string TraceWriter::number(double value) {
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0"; // also -0, which JSON readers would keep as a negative zero
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
