#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A strict reader of one JSON value, enough to check the trace's lines: any text that is not
// valid JSON fails to read.
struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;

    bool has(const std::string& key) const { return fields.count(key) != 0; }
    const JsonValue& operator[](const std::string& key) const;

    // false when `line` is not exactly one JSON value.
    static bool parse(const std::string& line, JsonValue& out);
};
