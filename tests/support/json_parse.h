// json_parse: a strict parser of one JSON text (RFC 8259), for holding the
// program's JSON lines to the grammar and reading their fields back.
//
// Strings are decoded to UTF-16 code units, then to code points, a pair of
// surrogates joined and a lone one kept as it stands, so that a name's
// escaped bytes (U+DC80 to U+DCFF) can be read back. Beside the grammar it
// refuses an object that names a member twice, and a raw byte outside
// printable ASCII anywhere: the program's JSON is ASCII.
#ifndef KMP_DFA_TESTS_JSON_PARSE_H
#define KMP_DFA_TESTS_JSON_PARSE_H

#include "utf8.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// appendNameByte appends what code point c of a name's JSON string stands
// for, as the program writes a name: U+DC80 to U+DCFF the byte that was not
// valid UTF-8, any other its UTF-8 (utf8.h's one encoder).
inline void appendNameByte(std::string& to, char32_t c) {
    if (c >= 0xDC80 && c <= 0xDCFF)
        to += static_cast<char>(c - 0xDC00);
    else
        appendUtf8(to, c);
}

struct Json {
    enum class Type { null, boolean, number, string, array, object } type = Type::null;
    bool boolean = false;
    std::string number;  // as written
    std::u32string text;
    std::vector<Json> items;
    std::vector<std::pair<std::u32string, Json>> members;

    // The member named name, or null when there is none.
    const Json* operator[](std::string_view name) const {
        for (const auto& m : members)
            if (m.first == std::u32string(name.begin(), name.end())) return &m.second;
        return nullptr;
    }
    bool isNull() const { return type == Type::null; }
    std::int64_t integer() const { return std::stoll(number); }
    // nameBytes: text as the bytes of the name it writes (appendNameByte).
    std::string nameBytes() const {
        std::string s;
        for (const char32_t c : text) appendNameByte(s, c);
        return s;
    }
    // text as bytes when every code point is below 256, else "?" for each above.
    std::string latin1() const {
        std::string s;
        for (const char32_t c : text) s += c < 256 ? static_cast<char>(c) : '?';
        return s;
    }
    // text as UTF-8 (utf8.h's one encoder), a lone surrogate as its three
    // bytes (as the JSON of a name's stray byte gives it).
    std::string utf8() const {
        std::string s;
        for (const char32_t c : text) appendUtf8(s, c);
        return s;
    }
};

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : s(text) {}

    // parse: whether s is one JSON text, read into v; error says where not.
    bool parse(Json& v, std::string& why) {
        for (const char c : s)
            if (static_cast<unsigned char>(c) >= 0x7f || (static_cast<unsigned char>(c) < 0x20 && !isWs(c)))
                return fail(why, "a raw byte outside printable ASCII");
        ws();
        if (!value(v, 0)) return fail(why, error);
        ws();
        if (at != s.size()) return fail(why, "text after the value");
        return true;
    }

private:
    static bool isWs(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool fail(std::string& why, const std::string& what) {
        why = what + " at byte " + std::to_string(at);
        return false;
    }
    bool bad(const char* what) {
        if (error.empty()) error = what;
        return false;
    }
    void ws() {
        while (at < s.size() && isWs(s[at])) ++at;
    }
    bool eat(char c) {
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        if (s.substr(at, w.size()) != w) return false;
        at += w.size();
        return true;
    }
    bool digits() {
        const std::size_t from = at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        return at > from;
    }
    bool value(Json& v, int depth) {
        if (depth > 64) return bad("nested too deep");
        if (at >= s.size()) return bad("no value");
        const char c = s[at];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v.type = Json::Type::string;
            return string(v.text);
        }
        if (word("null")) return true;
        if (word("true") || word("false")) {
            v.type = Json::Type::boolean;
            v.boolean = s[at - 1] == 'e' && s[at - 2] == 'u';
            return true;
        }
        return number(v);
    }
    bool number(Json& v) {
        const std::size_t from = at;
        eat('-');
        if (eat('0')) {
        } else if (!digits()) {
            return bad("not a value");
        }
        if (eat('.') && !digits()) return bad("no digits after the point");
        if (eat('e') || eat('E')) {
            if (!eat('+')) eat('-');
            if (!digits()) return bad("no digits in the exponent");
        }
        v.type = Json::Type::number;
        v.number = std::string(s.substr(from, at - from));
        return true;
    }
    bool hex4(char32_t& u) {
        if (s.size() - at < 4) return bad("a short \\u escape");
        u = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = s[at++];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0) return bad("not a hex digit in a \\u escape");
            u = u * 16 + static_cast<char32_t>(d);
        }
        return true;
    }
    bool string(std::u32string& out) {
        ++at;  // the opening quote
        std::u32string units;
        for (;;) {
            if (at >= s.size()) return bad("an unclosed string");
            const char c = s[at++];
            if (c == '"') break;
            if (c != '\\') {
                units += static_cast<char32_t>(static_cast<unsigned char>(c));
                continue;
            }
            if (at >= s.size()) return bad("an escape at the end");
            const char e = s[at++];
            const char* from = "\"\\/bfnrt";
            const char* to = "\"\\/\b\f\n\r\t";
            bool simple = false;
            for (int k = 0; from[k]; ++k)
                if (e == from[k]) units += static_cast<char32_t>(to[k]), simple = true;
            if (simple) continue;
            if (e != 'u') return bad("an unknown escape");
            char32_t u;
            if (!hex4(u)) return false;
            units += u;
        }
        out.clear();
        for (std::size_t k = 0; k < units.size(); ++k) {
            const char32_t u = units[k];
            if (u >= 0xD800 && u < 0xDC00 && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] < 0xE000) {
                out += 0x10000 + ((u - 0xD800) << 10) + (units[k + 1] - 0xDC00);
                ++k;
            } else {
                out += u;
            }
        }
        return true;
    }
    bool array(Json& v, int depth) {
        ++at;
        v.type = Json::Type::array;
        ws();
        if (eat(']')) return true;
        for (;;) {
            ws();
            v.items.emplace_back();
            if (!value(v.items.back(), depth + 1)) return false;
            ws();
            if (eat(']')) return true;
            if (!eat(',')) return bad("no comma between items");
        }
    }
    bool object(Json& v, int depth) {
        ++at;
        v.type = Json::Type::object;
        ws();
        if (eat('}')) return true;
        for (;;) {
            ws();
            if (at >= s.size() || s[at] != '"') return bad("a member without a name");
            std::u32string name;
            if (!string(name)) return false;
            for (const auto& m : v.members)
                if (m.first == name) return bad("a member named twice");
            ws();
            if (!eat(':')) return bad("no colon after a name");
            ws();
            v.members.emplace_back(name, Json{});
            if (!value(v.members.back().second, depth + 1)) return false;
            ws();
            if (eat('}')) return true;
            if (!eat(',')) return bad("no comma between members");
        }
    }

    std::string_view s;
    std::size_t at = 0;
    std::string error;
};

// parseJson: the JSON text s read into v, or false with why.
inline bool parseJson(std::string_view s, Json& v, std::string& why) { return JsonParser(s).parse(v, why); }

#endif
