#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

// Structured run-time events of the book (page phases, objects created, transitions, sounds) for
// whoever watches the player: the desktop program writes them to its trace. Without an installed
// sink the events cost one empty check and go nowhere. GL thread only.
class TraceHook {
  public:
    using Value = std::variant<long long, double, bool, std::string>;
    struct Field {
        std::string key;
        Value value;
        Field(std::string k, int v) : key(std::move(k)), value(static_cast<long long>(v)) {}
        Field(std::string k, long long v) : key(std::move(k)), value(v) {}
        Field(std::string k, double v) : key(std::move(k)), value(v) {}
        Field(std::string k, float v) : key(std::move(k)), value(static_cast<double>(v)) {}
        Field(std::string k, bool v) : key(std::move(k)), value(v) {}
        Field(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
        Field(std::string k, const char* v) : key(std::move(k)), value(std::string(v ? v : "")) {}
    };
    using Sink = std::function<void(const std::string& event, const std::vector<Field>& fields)>;

    // Installs the sink (an empty function removes it).
    static void setSink(Sink sink);
    static bool hasSink();
    // Sends one event to the sink, if any. Event names: "page", "object", "transition", "sound".
    static void emit(const std::string& event, std::initializer_list<Field> fields);
    static void emit(const std::string& event, std::vector<Field> fields);
};
