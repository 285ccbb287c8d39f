/*
 * Turns one line of JSON text into a tree of JsonValue nodes by recursive descent.
 * JsonValue::parse empties the result and gives the text to a short-lived Reader, whose cursor
 * m_at moves forward through it as tokens are accepted. value() picks the kind of value from its
 * first character and calls itself for members and items. A failure goes straight up as false and
 * can leave the result half filled, so the return must be checked before the result is read.
 */
#include "JsonLine.h"

#include <cstdlib>

namespace {

class Reader {
  public:
    explicit Reader(const std::string& s) : m_s(s) {}

    // Only whitespace may follow the value: in "{} x" the cursor stops at 3 while the size is 4,
    // so the text is refused.
    bool document(JsonValue& out) {
        if (!value(out, 0)) return false;
        space();
        return m_at == m_s.size();
    }

  private:
    void space() {
        while (m_at < m_s.size() &&
               (m_s[m_at] == ' ' || m_s[m_at] == '\t' || m_s[m_at] == '\n' || m_s[m_at] == '\r'))
            ++m_at;
    }
    // A mismatch leaves the cursor in place, so value() can try the next word. What follows a
    // match is left to the caller: "truex" matches here and is refused at the x.
    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        if (m_s.compare(m_at, n, word) != 0) return false;
        m_at += n;
        return true;
    }
    // Code points from 0x80 to 0x7FF take two bytes, with six payload bits in the last: 0xE9 gives
    // 0xC3 0xA9.
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    bool string(std::string& out) {
        if (m_at >= m_s.size() || m_s[m_at] != '"') return false;
        ++m_at;
        while (m_at < m_s.size()) {
            // Unsigned, or UTF-8 bytes from 0x80 up could be negative and be taken for control
            // characters below.
            unsigned char c = static_cast<unsigned char>(m_s[m_at++]);
            if (c == '"') return true;
            if (c < 0x20) return false; // control characters must be escaped
            if (c != '\\') {
                out += char(c);
                continue;
            }
            if (m_at >= m_s.size()) return false;
            char e = m_s[m_at++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                if (m_at + 4 > m_s.size()) return false;
                std::string hex = m_s.substr(m_at, 4);
                // strtoul would also accept a sign, leading spaces or 0x, so the four digits are
                // checked first.
                for (char h : hex)
                    if (!isxdigit(static_cast<unsigned char>(h))) return false;
                m_at += 4;
                appendUtf8(out, unsigned(std::strtoul(hex.c_str(), nullptr, 16)));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }
    // The outermost value has depth 0, so 65 nested arrays still read and a value inside the
    // innermost is refused; this bounds the recursion.
    bool value(JsonValue& out, int depth) {
        if (depth > 64) return false;
        space();
        if (m_at >= m_s.size()) return false;
        char c = m_s[m_at];
        if (c == '{') {
            out.type = JsonValue::Type::Object;
            ++m_at;
            space();
            // The empty object is settled before the loop, so that after a comma a key is required
            // and {"a":1,} fails.
            if (m_at < m_s.size() && m_s[m_at] == '}') return ++m_at, true;
            while (true) {
                space();
                std::string key;
                if (!string(key)) return false;
                space();
                if (m_at >= m_s.size() || m_s[m_at++] != ':') return false;
                if (out.fields.count(key)) return false; // the trace never repeats a key
                if (!value(out.fields[key], depth + 1)) return false;
                space();
                if (m_at >= m_s.size()) return false;
                if (m_s[m_at] == ',') {
                    ++m_at;
                    continue;
                }
                return m_s[m_at++] == '}';
            }
        }
        if (c == '[') {
            out.type = JsonValue::Type::Array;
            ++m_at;
            space();
            if (m_at < m_s.size() && m_s[m_at] == ']') return ++m_at, true;
            while (true) {
                out.items.emplace_back();
                if (!value(out.items.back(), depth + 1)) return false;
                space();
                if (m_at >= m_s.size()) return false;
                if (m_s[m_at] == ',') {
                    ++m_at;
                    continue;
                }
                return m_s[m_at++] == ']';
            }
        }
        if (c == '"') {
            out.type = JsonValue::Type::String;
            return string(out.text);
        }
        if (literal("true")) return out.type = JsonValue::Type::Bool, out.boolean = true, true;
        if (literal("false")) return out.type = JsonValue::Type::Bool, out.boolean = false, true;
        if (literal("null")) return out.type = JsonValue::Type::Null, true;
        // Numbers: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
        size_t start = m_at;
        if (m_s[m_at] == '-') ++m_at;
        auto digits = [&] {
            size_t from = m_at;
            while (m_at < m_s.size() && isdigit(static_cast<unsigned char>(m_s[m_at])))
                ++m_at;
            return m_at > from;
        };
        // A leading zero stands alone: 01 ends as the number 0, and the 1 left over makes the
        // caller fail.
        if (m_at < m_s.size() && m_s[m_at] == '0')
            ++m_at;
        else if (!digits())
            return false;
        if (m_at < m_s.size() && m_s[m_at] == '.') {
            ++m_at;
            if (!digits()) return false;
        }
        if (m_at < m_s.size() && (m_s[m_at] == 'e' || m_s[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_s.size() && (m_s[m_at] == '+' || m_s[m_at] == '-')) ++m_at;
            if (!digits()) return false;
        }
        out.type = JsonValue::Type::Number;
        // The grammar is checked by hand because strtod alone would also take hex, inf and nan.
        out.number = std::strtod(m_s.substr(start, m_at - start).c_str(), nullptr);
        return true;
    }

    // A reference, so the text must outlive the Reader.
    const std::string& m_s;
    size_t m_at = 0;
};

} // namespace

// An absent key gives a shared Null value with empty text and number 0, so lookups can be chained;
// has() tells absent from null.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue missing;
    auto it = fields.find(key);
    return it == fields.end() ? missing : it->second;
}

bool JsonValue::parse(const std::string& line, JsonValue& out) {
    out = JsonValue();
    return Reader(line).document(out);
}
