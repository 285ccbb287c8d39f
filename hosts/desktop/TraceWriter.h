#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One JSON value already rendered to text; the trace's field values and host-call arguments.
class TraceValue {
  public:
    TraceValue(std::string_view text);
    TraceValue(const char* text);
    TraceValue(const std::string& text) : TraceValue(std::string_view(text)) {}
    TraceValue(bool value) : m_json(value ? "true" : "false") {}
    TraceValue(int value) : m_json(std::to_string(value)) {}
    TraceValue(long value) : m_json(std::to_string(value)) {}
    TraceValue(long long value) : m_json(std::to_string(value)) {}
    TraceValue(unsigned value) : m_json(std::to_string(value)) {}
    TraceValue(unsigned long value) : m_json(std::to_string(value)) {}
    TraceValue(unsigned long long value) : m_json(std::to_string(value)) {}
    TraceValue(double value);
    TraceValue(float value) : TraceValue(static_cast<double>(value)) {}

    // A JSON array of the given values.
    static TraceValue array(const std::vector<TraceValue>& items);
    // Text that is already valid JSON, used as it is.
    static TraceValue raw(std::string json);

    const std::string& json() const { return m_json; }

  private:
    TraceValue() = default;
    std::string m_json;
};

struct TraceField {
    std::string_view key;
    TraceValue value;
};

// Writes the run's trace: one JSON object a line, each with the time in seconds ("t"), the frame
// number ("frame") and the event name ("ev"), then the event's own fields. Nothing is written
// until a destination is opened, so every part of the player can trace unconditionally.
class TraceWriter {
  public:
    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter();

    // "-" is standard output. false (and no trace) when the file cannot be created.
    bool open(const std::string& path);
    // Collects the lines in memory instead; for tests.
    void openInMemory();
    void close();
    bool isOpen() const { return m_file != nullptr || m_inMemory; }

    // The clock stamped on every following line.
    void setTime(double seconds, uint64_t frame);
    double getTime() const { return m_seconds; }
    uint64_t getFrame() const { return m_frame; }

    void write(std::string_view event, std::initializer_list<TraceField> fields = {});
    void write(std::string_view event, const std::vector<TraceField>& fields);

    const std::vector<std::string>& linesInMemory() const { return m_lines; }

    // JSON string literal (quotes included) of UTF-8 text; invalid bytes become U+FFFD so that
    // the line stays valid JSON whatever a book's file names hold.
    static std::string quote(std::string_view text);
    // Shortest text that reads back as the same double; non-finite values become null.
    static std::string number(double value);

  private:
    void emit(const std::string& line);

    FILE* m_file = nullptr;
    bool m_ownsFile = false;
    bool m_inMemory = false;
    std::vector<std::string> m_lines;
    double m_seconds = 0;
    uint64_t m_frame = 0;
};
