// json_table: a table as a JSON or Python value; see json_table.h.
#include "json_table.h"

#include "decimal.h"
#include "rules.h"
#include "shown.h"

#include <algorithm>
#include <cctype>

namespace {

// The grammar of values is recursive, and so are a value and its reading:
// the depth is bounded (Parser::value).
// NOLINTBEGIN(misc-no-recursion)

// A value as the text gives it: a number (an integer), a string, a list (a
// tuple too), an object (a dict), or something else (true, null, None).
struct Value {
    enum class Kind { number, string, list, object, other } kind = Kind::other;
    std::int64_t number = 0;
    bool fits = true;  // the number is a 32-bit integer
    std::string text;  // a string's bytes
    std::vector<Value> items;
    std::vector<std::pair<Value, Value>> members;
};

// Parser: the value at the start of its text, or its trouble.
class Parser {
public:
    explicit Parser(std::string_view t) : s(t) {}
    bool python = false;
    std::string trouble;
    std::optional<Value> value(int depth = 0);
    void blanks() {
        for (;;) {
            while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n')) ++at;
            if (at >= s.size() || s[at] != '#') return;
            python = true;
            while (at < s.size() && s[at] != '\n') ++at;
        }
    }
    bool done() {
        blanks();
        if (at < s.size() && s[at] == ';') ++at;
        blanks();
        return at >= s.size();
    }
    std::size_t at = 0;

private:
    std::string_view s;
    std::optional<Value> fail(const std::string& why) {
        if (trouble.empty()) trouble = why + (at >= s.size() ? std::string() : " at byte " + decimal(at + 1));
        return std::nullopt;
    }
    std::optional<Value> number();
    std::optional<Value> string();
    // escape reads the escape at at (its backslash) into to; false when it
    // cannot be read, or is past U+00FF.
    bool escape(std::string& to);
    std::optional<Value> sequence(char close, int depth);
    std::optional<Value> object(int depth);
};

std::optional<Value> Parser::number() {
    Value v;
    v.kind = Value::Kind::number;
    const bool negative = s[at] == '-';
    if (negative) ++at;
    const std::size_t from = at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
        if (v.number <= INT32_MAX) v.number = v.number * 10 + (s[at] - '0');
        ++at;
    }
    if (at == from) return fail("a sign without digits");
    if (at < s.size() && (s[at] == '.' || s[at] == 'e' || s[at] == 'E')) return fail("a number that is no integer");
    if (negative) v.number = -v.number;
    v.fits = v.number >= INT32_MIN && v.number <= INT32_MAX;
    return v;
}

// The value of hex digits, or -1 when one is no hex digit.
std::int64_t hexValue(std::string_view digits) {
    std::int64_t v = 0;
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return digits.empty() ? -1 : v;
}

bool Parser::escape(std::string& to) {
    ++at;  // the backslash
    const char c = at < s.size() ? s[at] : '\0';
    if (c == 'u' || c == 'x') {
        // \u00HH or \xHH: a byte
        const std::size_t digits = c == 'u' ? 4 : 2;
        const std::int64_t v = hexValue(s.substr(at + 1, digits));
        if (v < 0 || v > 0xFF || at + digits >= s.size()) return false;
        to += static_cast<char>(v);
        at += 1 + digits;
        return true;
    }
    to += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    ++at;
    return true;
}

std::optional<Value> Parser::string() {
    const char quote = s[at++];
    python = python || quote == '\'';
    Value v;
    v.kind = Value::Kind::string;
    while (at < s.size() && s[at] != quote && s[at] != '\n') {
        if (s[at] != '\\')
            v.text += s[at++];
        else if (!escape(v.text))
            return fail("an escape that cannot be read, or past U+00FF");
    }
    if (at >= s.size() || s[at] != quote) return fail("a string without its end");
    ++at;
    return v;
}

std::optional<Value> Parser::sequence(char close, int depth) {
    Value v;
    v.kind = Value::Kind::list;
    ++at;
    for (;;) {
        blanks();
        if (at < s.size() && s[at] == close) {
            ++at;
            return v;
        }
        std::optional<Value> item = value(depth + 1);
        if (!item) return std::nullopt;
        v.items.push_back(std::move(*item));
        blanks();
        if (at < s.size() && s[at] == ',') {
            ++at;
        } else if (at >= s.size() || s[at] != close) {
            return fail("a list without its end");
        }
    }
}

std::optional<Value> Parser::object(int depth) {
    Value v;
    v.kind = Value::Kind::object;
    ++at;
    for (;;) {
        blanks();
        if (at < s.size() && s[at] == '}') {
            ++at;
            return v;
        }
        std::optional<Value> key = value(depth + 1);
        if (!key) return std::nullopt;
        blanks();
        if (at >= s.size() || s[at] != ':') return fail("a key without its value");
        ++at;
        std::optional<Value> item = value(depth + 1);
        if (!item) return std::nullopt;
        v.members.emplace_back(std::move(*key), std::move(*item));
        blanks();
        if (at < s.size() && s[at] == ',') {
            ++at;
        } else if (at >= s.size() || s[at] != '}') {
            return fail("an object without its end");
        }
    }
}

std::optional<Value> Parser::value(int depth) {
    blanks();
    if (depth > 16) return fail("values nested too deep");
    if (at >= s.size()) return fail("a value missing");
    const char c = s[at];
    if (c == '[') return sequence(']', depth);
    if (c == '(') {
        python = true;
        return sequence(')', depth);
    }
    if (c == '{') return object(depth);
    if (c == '"' || c == '\'') return string();
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    for (const std::string_view word : {"true", "false", "null", "True", "False", "None"})
        if (s.substr(at, word.size()) == word) {
            python = python || word[0] < 'a';
            at += word.size();
            return Value{};
        }
    return fail("neither a value nor a mark: " + quoted(s.substr(at, 1)));
}

// NOLINTEND(misc-no-recursion)

using Kind = Value::Kind;

// A state's name as an edge holds it: a number, or a string.
std::optional<std::string> stateName(const Value& v) {
    if (v.kind == Kind::number) return std::to_string(v.number);
    if (v.kind == Kind::string && !v.text.empty()) return v.text;
    return std::nullopt;
}

// A letter as an edge holds it: a string of one byte (or a digit's number).
std::optional<std::string> letterOf(const Value& v) {
    if (v.kind == Kind::string && v.text.size() == 1) return v.text;
    if (v.kind == Kind::number && v.number >= 0 && v.number <= 9) return std::to_string(v.number);
    return std::nullopt;
}

bool allOf(const std::vector<Value>& items, Kind kind) {
    return std::all_of(items.begin(), items.end(), [&](const Value& v) { return v.kind == kind; });
}

// A member of an object by one of names.
const Value* member(const Value& v, std::initializer_list<std::string_view> names) {
    for (const auto& kv : v.members) {
        const Value& key = kv.first;
        if (key.kind == Kind::string &&
            std::any_of(names.begin(), names.end(), [&key](std::string_view n) { return key.text == n; }))
            return &kv.second;
    }
    return nullptr;
}

// Reads rows[k] into the row of letter k; the trouble of a row of other
// than m values, or a value that is no 32-bit integer.
std::string rowsInto(const std::vector<const Value*>& rows, std::string_view letters, std::size_t m,
                     std::vector<std::int32_t>& cells) {
    std::vector<std::int32_t> to(letters.size() * m);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::string row = "row " + letterShown(static_cast<unsigned char>(letters[k]));
        const Value& r = *rows[k];
        if (r.kind != Kind::list) return row + " is not a list of values";
        if (r.items.size() != m)
            return row + " has " + decimal(r.items.size()) + (r.items.size() == 1 ? " value" : " values") +
                   ", the table's rows have " + decimal(m);
        for (std::size_t j = 0; j < m; ++j) {
            const Value& v = r.items[j];
            if (v.kind != Kind::number || !v.fits)
                return "value " + decimal(j + 1) + " of " + row + " is not a 32-bit integer";
            to[k * m + j] = static_cast<std::int32_t>(v.number);
        }
    }
    std::copy(to.begin(), to.end(), cells.begin());
    return "";
}

// A list of lists: rows by letter, or by state.
EdgesRead listOfRows(const Value& v, std::string_view letters, std::size_t m, std::vector<std::int32_t>& cells) {
    EdgesRead read;
    const std::size_t k = letters.size();
    std::vector<const Value*> rows;
    if (v.items.size() == m && m != k &&
        std::all_of(v.items.begin(), v.items.end(), [&](const Value& s) { return s.items.size() == k; })) {
        // A state a list: made into the letters' rows.
        std::vector<Value> byLetter(k);
        for (Value& r : byLetter) r.kind = Kind::list;
        for (const Value& state : v.items)
            for (std::size_t l = 0; l < k; ++l) byLetter[l].items.push_back(state.items[l]);
        for (const Value& r : byLetter) rows.push_back(&r);
        read.trouble = rowsInto(rows, letters, m, cells);
        if (read.trouble.empty()) read.said = "; a list for each state";
        return read;
    }
    if (v.items.size() != k) {
        read.trouble = decimal(v.items.size()) + (v.items.size() == 1 ? " row" : " rows") + ", the table has " +
                       decimal(k) + ", one per letter";
        return read;
    }
    for (const Value& r : v.items) rows.push_back(&r);
    read.trouble = rowsInto(rows, letters, m, cells);
    return read;
}

// An object of the letters' rows.
EdgesRead objectOfRows(const Value& v, std::string_view letters, std::size_t m, std::vector<std::int32_t>& cells) {
    EdgesRead read;
    const std::array<std::int16_t, 256> rowOf = labelRows(letters);
    std::vector<const Value*> rows(letters.size(), nullptr);
    for (const auto& [key, item] : v.members) {
        const std::int16_t r = key.text.size() == 1 ? rowOf[static_cast<unsigned char>(key.text[0])] : noLetterRow;
        if (r == noLetterRow) {
            read.trouble = "the key " + quoted(key.text, shownToken) + " is not a letter of the pattern";
            return read;
        }
        if (rows[static_cast<std::size_t>(r)]) {
            read.trouble = "row " + letterShown(static_cast<unsigned char>(letters[static_cast<std::size_t>(r)])) +
                           " is given twice";
            return read;
        }
        rows[static_cast<std::size_t>(r)] = &item;
    }
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (!rows[k]) {
            read.trouble = "row " + letterShown(static_cast<unsigned char>(letters[k])) + " is missing";
            return read;
        }
    read.trouble = rowsInto(rows, letters, m, cells);
    return read;
}

// addEdge adds the edge of from, letter and to to given; false, with its
// trouble, when they are not a state, a letter and a state.
bool addEdge(const Value& from, const Value& letter, const Value& to, GivenEdges& given) {
    const std::optional<std::string> f = stateName(from), t = stateName(to), l = letterOf(letter);
    if (!f || !t || !l) {
        given.trouble = "edge " + decimal(given.edges.size() + 1) + " is not a state, a letter and a state";
        return false;
    }
    given.edges.push_back({*f, *t, *l, given.edges.size() + 1});
    return true;
}

// The edges of a list: [from, letter, to] each, or an object of them;
// false when an item is neither (an edge's trouble is given's).
bool listEdges(const Value& v, GivenEdges& given) {
    for (const Value& e : v.items) {
        if (e.kind == Kind::list && e.items.size() == 3) {
            if (!addEdge(e.items[0], e.items[1], e.items[2], given)) return true;
            continue;
        }
        if (e.kind != Kind::object) return false;
        const Value* from = member(e, {"from", "source", "src"});
        const Value* to = member(e, {"to", "target", "dst"});
        const Value* on = member(e, {"read", "letter", "symbol", "input", "on", "label"});
        if (!from || !to || !on) return false;
        if (!addEdge(*from, *on, *to, given)) return true;
    }
    return true;
}

// The edges of a key "0,a", "(0,a)" or "(q0, a)" to item.
bool keyEdge(const Value& key, const Value& item, GivenEdges& given) {
    std::string k = key.text;
    k.erase(std::remove_if(k.begin(), k.end(), [](char c) { return c == '(' || c == ')' || c == ' '; }), k.end());
    const std::size_t comma = k.find(',');
    if (comma == std::string::npos || comma + 2 != k.size()) return false;
    Value from, letter;
    from.kind = letter.kind = Kind::string;
    from.text = k.substr(0, comma);
    letter.text = k.substr(comma + 1);
    addEdge(from, letter, item, given);
    return true;
}

// The edges of an object: keyed by a state and a letter, or by a state to
// an object of letters; false when a member is neither.
bool objectEdges(const Value& v, GivenEdges& given) {
    for (const auto& [key, item] : v.members) {
        if (key.kind == Kind::list && key.items.size() == 2) {
            addEdge(key.items[0], key.items[1], item, given);
        } else if (item.kind == Kind::object && stateName(key)) {
            for (const auto& [letter, to] : item.members)
                if (!addEdge(key, letter, to, given)) break;
        } else if (key.kind != Kind::string || !keyEdge(key, item, given)) {
            return false;
        }
        if (!given.trouble.empty()) return true;
    }
    return true;
}

EdgesRead interpret(const Value& outer, std::string_view pat, std::string_view letters, std::size_t m,
                    std::vector<std::int32_t>& cells) {
    const Value* inner =
        outer.kind == Kind::object ? member(outer, {"transitions", "delta", "dfa", "table", "matrix"}) : nullptr;
    const Value& top = inner ? *inner : outer;
    GivenEdges given;
    if (const Value* start = inner ? member(outer, {"start", "initial"}) : nullptr)
        given.initial = stateName(*start).value_or("");
    if (top.kind == Kind::list && !top.items.empty() && allOf(top.items, Kind::list) &&
        std::all_of(top.items.begin(), top.items.end(), [](const Value& r) { return allOf(r.items, Kind::number); }) &&
        !(top.items[0].items.size() == 3 && top.items.size() != letters.size() && top.items.size() != m))
        return listOfRows(top, letters, m, cells);
    if (top.kind == Kind::object && !top.members.empty() &&
        std::all_of(top.members.begin(), top.members.end(), [](const auto& kv) {
            return kv.first.kind == Kind::string && kv.first.text.size() == 1 && kv.second.kind == Kind::list;
        }))
        return objectOfRows(top, letters, m, cells);
    if (top.kind == Kind::list ? listEdges(top, given) : top.kind == Kind::object && objectEdges(top, given)) {
        if (!given.trouble.empty()) return {given.trouble, ""};
        return tableOfEdges(given, pat, letters, m, cells);
    }
    return {"it is neither a list of rows, an object of the letters' rows nor a list or mapping of edges", ""};
}

// The first byte of text after its blanks, and a name and = before it.
std::size_t valueStart(std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string_view::npos) return at;
    if (text[at] == '[' || text[at] == '{') return at;
    // const dfa = ..., dfa = ..., let dfa = ...
    for (const std::string_view lead : {"const ", "let ", "var "})
        if (text.substr(at, lead.size()) == lead) {
            at = text.find_first_not_of(' ', at + lead.size());
            break;
        }
    if (at == std::string_view::npos) return at;
    const std::size_t from = at;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
    if (at == from) return std::string_view::npos;
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos || text[at] != '=') return std::string_view::npos;
    at = text.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (text[at] != '[' && text[at] != '{')) return std::string_view::npos;
    return at;
}

}  // namespace

bool looksLikeJson(std::string_view text) { return valueStart(text) != std::string_view::npos; }

std::optional<JsonTable> readJsonTable(std::string_view text, std::string_view pat, std::string_view letters,
                                       std::size_t m, std::vector<std::int32_t>& cells) {
    const std::size_t from = valueStart(text);
    if (from == std::string_view::npos) return std::nullopt;
    Parser p(text.substr(from));
    JsonTable t;
    std::optional<Value> v = p.value();
    if (v && !p.done()) p.trouble = "more after its value, at byte " + decimal(from + p.at + 1);
    t.python = p.python || text.find_first_not_of(" \t\r\n") != from;  // an assignment
    if (!p.trouble.empty()) {
        t.read.trouble = p.trouble;
        return t;
    }
    t.read = interpret(*v, pat, letters, m, cells);
    return t;
}
