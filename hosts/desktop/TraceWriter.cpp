/*
 * Renders trace events as JSON text and sends each as one line to a file, standard output or a
 * list in memory. Field values are turned into JSON when they are constructed, so write() only
 * joins finished pieces behind the time and frame last given to setTime(). Opening a destination
 * closes the one before.
 */
#include "hosts/desktop/TraceWriter.h"

#include "engine/base/TextEscape.h"

#include <charconv>
#include <cmath>

TraceValue::TraceValue(std::string_view text) : m_json(TraceWriter::quote(text)) {}

// A null pointer becomes JSON null, while an empty string stays "".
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
        // Standard output belongs to the process: close() flushes it but leaves it open.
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
    // The collected lines stay readable after closing; the next openInMemory() clears them.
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
    // With no destination the call ends before any text is built.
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
    return engine::jsonString(text);
}

std::string TraceWriter::number(double value) {
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0"; // also -0, which JSON readers would keep as a negative zero
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices. to_chars
    // writes no terminating zero, hence the end pointer below.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
