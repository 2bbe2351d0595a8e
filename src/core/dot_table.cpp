// dot_table: a table read from a Graphviz drawing; see dot_table.h.
#include "dot_table.h"

#include "decimal.h"
#include "shown.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Token: a word of the graph: an id (bare or quoted, its quotes gone), or
// a mark (-> -- [ ] { } = ; ,), with the line it is on.
struct Token {
    std::string text;
    bool mark = false;
    std::size_t line = 1;
};

bool isIdByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || (c & 0x80); }

// Skipped: where the blanks, the line ends and the comments at at end (the
// lines passed counted into line); npos for a /* without its end.
std::size_t skipped(std::string_view s, std::size_t at, std::size_t& line, bool& lineStart) {
    while (at < s.size()) {
        const char c = s[at];
        if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
            line += c == '\n';
            lineStart = lineStart || c == '\n';
            ++at;
        } else if ((c == '#' && lineStart) || s.substr(at, 2) == "//") {
            at = std::min(s.size(), s.find('\n', at));
        } else if (s.substr(at, 2) == "/*") {
            const std::size_t close = s.find("*/", at + 2);
            if (close == std::string_view::npos) return close;
            line += static_cast<std::size_t>(std::count(s.begin() + static_cast<std::ptrdiff_t>(at),
                                                        s.begin() + static_cast<std::ptrdiff_t>(close), '\n'));
            at = close + 2;
        } else {
            break;
        }
    }
    return at;
}

// quotedId reads the string at at (its quote) into t, its escaped quotes
// and backslashes read; where it ends, npos when it has no end.
std::size_t quotedId(std::string_view s, std::size_t at, Token& t, std::size_t& line) {
    for (++at; at < s.size() && s[at] != '"'; ++at) {
        if (s[at] == '\\' && at + 1 < s.size() && (s[at + 1] == '"' || s[at + 1] == '\\')) ++at;
        line += s[at] == '\n';
        t.text += s[at];
    }
    return at < s.size() ? at + 1 : std::string_view::npos;
}

// tokens: text's words, or nothing when a string or comment has no end.
std::optional<std::vector<Token>> tokens(std::string_view s) {
    std::vector<Token> out;
    std::size_t line = 1;
    bool lineStart = true;
    for (std::size_t at = skipped(s, 0, line, lineStart); at < s.size(); at = skipped(s, at, line, lineStart)) {
        if (at == std::string_view::npos) return std::nullopt;
        lineStart = false;
        const char c = s[at];
        Token t;
        t.line = line;
        if (c == '"') {
            at = quotedId(s, at, t, line);
            if (at == std::string_view::npos) return std::nullopt;
        } else if (s.substr(at, 2) == "->" || s.substr(at, 2) == "--") {
            t.text = std::string(s.substr(at, 2));
            t.mark = true;
            at += 2;
        } else if (isIdByte(c) || c == '-') {
            const std::size_t from = at++;
            while (at < s.size() && isIdByte(s[at])) ++at;
            t.text = std::string(s.substr(from, at - from));
        } else {
            t.text = std::string(1, c);
            t.mark = true;
            ++at;
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool isMark(const std::vector<Token>& t, std::size_t at, std::string_view m) {
    return at < t.size() && t[at].mark && t[at].text == m;
}

// The attributes of a list [a=b, c=d] from at (after it on return).
std::map<std::string, std::string> attributes(const std::vector<Token>& t, std::size_t& at) {
    std::map<std::string, std::string> a;
    while (isMark(t, at, "[")) {
        ++at;
        while (at < t.size() && !isMark(t, at, "]")) {
            if (t[at].mark) {
                ++at;
                continue;
            }
            const std::string key = t[at++].text;
            if (isMark(t, at, "=") && at + 1 < t.size()) {
                a[key] = t[at + 1].text;
                at += 2;
            }
        }
        ++at;
    }
    return a;
}

// The letters of a label: split at commas and blanks, 0xHH a byte.
std::string labelLetters(const std::string& label) {
    std::string letters;
    std::size_t at = 0;
    while (at < label.size()) {
        if (label[at] == ',' || label[at] == ' ') {
            ++at;
            continue;
        }
        if (label.size() - at >= 4 && label[at] == '0' && label[at + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(label[at + 2])) &&
            std::isxdigit(static_cast<unsigned char>(label[at + 3]))) {
            letters += static_cast<char>(std::stoi(label.substr(at + 2, 2), nullptr, 16));
            at += 4;
            continue;
        }
        letters += label[at++];
    }
    return letters;
}

bool isStartNode(const std::string& name, const std::map<std::string, std::string>& shape) {
    const auto s = shape.find(name);
    const bool point = s != shape.end() && (s->second == "point" || s->second == "none" || s->second == "plaintext");
    return point || name.empty() || name == "start" || name == "init" || name == "__start" || name == "qi";
}

}  // namespace

bool looksLikeDot(std::string_view text) {
    std::optional<std::vector<Token>> t = tokens(text.substr(0, text.find('{')));
    if (!t || t->empty()) return false;
    const std::string& first = (*t)[0].text;
    return first == "digraph" || first == "strict" || first == "graph";
}

namespace {

// Graph: what the statements of a graph gave: its edges, the shapes of its
// nodes and its edges with no label.
struct Graph {
    GivenEdges given;
    std::map<std::string, std::string> shape;
    std::vector<std::pair<std::string, std::string>> unlabelled;
};

// statement reads the statement of ids at at (after it on return) into g:
// a node's, a graph attribute, or a chain of edges and their attributes.
void statement(const std::vector<Token>& t, std::size_t& at, Graph& g) {
    const std::size_t from = at++;
    if (isMark(t, at, "=")) {
        at += 2;  // a graph's attribute
        return;
    }
    std::vector<std::size_t> chain{from};
    while ((isMark(t, at, "->") || isMark(t, at, "--")) && at + 1 < t.size() && !t[at + 1].mark) {
        chain.push_back(at + 1);
        at += 2;
    }
    const std::map<std::string, std::string> a = attributes(t, at);
    const std::string& name = t[from].text;
    if (chain.size() == 1) {
        if (name != "graph" && name != "node" && name != "edge" && name != "subgraph" && a.count("shape"))
            g.shape[name] = a.at("shape");
        return;
    }
    const auto style = a.find("style"), color = a.find("color");
    if (style != a.end() && style->second == "dashed" && color != a.end() && color->second == "darkgreen")
        return;  // the right value beside a wrong one
    const auto label = a.find("label");
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
        const Token& f = t[chain[k]];
        const Token& to = t[chain[k + 1]];
        if (label == a.end())
            g.unlabelled.emplace_back(f.text, to.text);
        else
            g.given.edges.push_back({f.text, to.text, labelLetters(label->second), f.line});
    }
}

}  // namespace

std::optional<EdgesRead> readDotTable(std::string_view text, std::string_view pat, std::string_view letters,
                                      std::size_t m, std::vector<std::int32_t>& cells) {
    if (!looksLikeDot(text)) return std::nullopt;
    const std::optional<std::vector<Token>> all = tokens(text);
    if (!all) return EdgesRead{"a string or a comment has no end", ""};
    const std::vector<Token>& t = *all;
    std::size_t at = 0;
    while (at < t.size() && !isMark(t, at, "{")) ++at;
    if (at == t.size()) return EdgesRead{"its graph has no {", ""};
    ++at;
    Graph g;
    for (int depth = 1; depth > 0;) {
        if (at >= t.size()) return EdgesRead{"its graph has no end: a } is missing", ""};
        if (t[at].mark) {
            depth += isMark(t, at, "{") ? 1 : isMark(t, at, "}") ? -1 : 0;
            ++at;  // ; and the { } of subgraphs
            continue;
        }
        statement(t, at, g);
    }
    for (const auto& [f, to] : g.unlabelled)
        if (isStartNode(f, g.shape)) g.given.initial = to;
    return tableOfEdges(g.given, pat, letters, m, cells);
}
