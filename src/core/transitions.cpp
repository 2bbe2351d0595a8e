// transitions: a table's edges made into its entries, and the text
// notations of a transition list; see transitions.h.
#include "transitions.h"

#include "automaton.h"
#include "decimal.h"
#include "rules.h"
#include "shown.h"

#include <algorithm>
#include <cctype>
#include <map>

std::array<std::int16_t, 256> labelRows(std::string_view letters) {
    std::array<std::int16_t, 256> rows{};
    rows.fill(noLetterRow);
    bool lower = false, upper = false;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const auto c = static_cast<unsigned char>(letters[k]);
        rows[c] = static_cast<std::int16_t>(k);
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    if (lower == upper) return rows;  // both cases, or no letter that has one
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const auto c = static_cast<unsigned char>(letters[k]);
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alpha) rows[c ^ 0x20U] = static_cast<std::int16_t>(k);
    }
    return rows;
}

std::optional<std::int32_t> stateNumber(std::string_view name, char& prefix) {
    prefix = '\0';
    if (!name.empty() && (name[0] == 'q' || name[0] == 's' || name[0] == 'Q' || name[0] == 'S')) {
        prefix = name[0];
        name.remove_prefix(1);
    }
    const bool negative = prefix == '\0' && !name.empty() && name[0] == '-';
    if (negative) name.remove_prefix(1);
    if (name.empty() || name.size() > 10) return std::nullopt;
    std::int64_t v = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

namespace {

// The states of the edges and their numbers, as tableOfEdges decides them.
struct Numbering {
    std::map<std::string, std::int32_t> of;  // name to number
    bool named = false;                      // numbered along the pattern, which the line says
    std::string trouble;
};

// byNames: the numbering of names that are all numbers of one prefix, with
// the start state (when named) number 0; nothing otherwise.
std::optional<Numbering> byNames(const GivenEdges& given) {
    Numbering n;
    char first = '\0';
    bool any = false;
    const auto take = [&](const std::string& name) {
        char prefix = '\0';
        const std::optional<std::int32_t> v = stateNumber(name, prefix);
        if (!v) return false;
        if (*v >= 0) {  // a value that is no state, -1, has no prefix
            if (any && prefix != first) return false;
            first = prefix;
            any = true;
        }
        n.of[name] = *v;
        return true;
    };
    for (const GivenEdge& e : given.edges)
        if (!take(e.from) || !take(e.to)) return std::nullopt;
    if (!given.initial.empty() && (!take(given.initial) || n.of[given.initial] != 0)) return std::nullopt;
    return n;
}

// The start state: the one named, else the state named 0 (of any prefix),
// else the first edge's.
std::string startOf(const GivenEdges& given) {
    if (!given.initial.empty()) return given.initial;
    for (const GivenEdge& e : given.edges) {
        char prefix = '\0';
        if (stateNumber(e.from, prefix) == 0) return e.from;
    }
    return given.edges.empty() ? std::string() : given.edges[0].from;
}

// alongPattern: the numbering of given's states along pat from the start
// state, or its trouble.
Numbering alongPattern(const GivenEdges& given, std::string_view pat, const std::array<std::int16_t, 256>& rows) {
    Numbering n;
    n.named = true;
    std::string at = startOf(given);
    n.of[at] = 0;
    for (std::size_t j = 0; j < pat.size(); ++j) {
        const std::int16_t want = rows[static_cast<unsigned char>(pat[j])];
        const GivenEdge* next = nullptr;
        for (const GivenEdge& e : given.edges)
            if (e.from == at && std::any_of(e.letters.begin(), e.letters.end(),
                                            [&](char c) { return rows[static_cast<unsigned char>(c)] == want; })) {
                next = &e;
                break;
            }
        if (!next) {
            n.trouble = "its states cannot be numbered along the pattern: no edge on " +
                        letterShown(static_cast<unsigned char>(pat[j])) + " from " + quoted(at, shownToken) +
                        " (state " + decimal(j) + ")";
            return n;
        }
        if (n.of.count(next->to)) {
            n.trouble = "its states cannot be numbered along the pattern: the edge on " +
                        letterShown(static_cast<unsigned char>(pat[j])) + " from " + quoted(at, shownToken) +
                        " (state " + decimal(j) + ") goes back to " + quoted(next->to, shownToken);
            return n;
        }
        at = next->to;
        n.of[at] = static_cast<std::int32_t>(j + 1);
    }
    for (const GivenEdge& e : given.edges)
        for (const std::string* s : {&e.from, &e.to})
            if (!n.of.count(*s)) {
                n.trouble = "the state " + quoted(*s, shownToken) + " is not on the pattern's path from the start";
                return n;
            }
    return n;
}

// The clause that names a numbering along the pattern, when it is not the
// names' own.
std::string numberingSaid(const Numbering& n, std::size_t m) {
    std::vector<const std::string*> byNumber(m + 1, nullptr);
    bool identity = true;
    for (const auto& [name, v] : n.of) {
        byNumber[static_cast<std::size_t>(v)] = &name;
        char prefix = '\0';
        identity = identity && stateNumber(name, prefix) == v;
    }
    if (identity) return "";
    std::string s = "; its states numbered along the pattern: ";
    for (std::size_t j = 0; j <= m && j < 8; ++j) {
        s += (j ? ", " : "") + quoted(*byNumber[j], shownToken) + " is " + decimal(j);
    }
    if (m >= 8) s += ", ...";
    return s;
}

std::string edgeSaid(const GivenEdge& e, char letter) {
    return quoted(e.from, shownToken) + " on " + letterShown(static_cast<unsigned char>(letter)) + " (line " +
           decimal(e.line) + ")";
}

}  // namespace

namespace {

// Placed: the entries the edges gave so far, each with the edge that gave
// it, and the first edge given twice.
struct Placed {
    std::vector<const GivenEdge*> by;
    std::vector<std::int32_t> to;
    std::string twice;
};

// place places edge e, from state from to target, on each of its letters;
// its trouble, or empty.
std::string place(const GivenEdge& e, std::int32_t from, std::int32_t target, const std::array<std::int16_t, 256>& rows,
                  std::size_t m, Placed& p) {
    for (const char c : e.letters) {
        const std::int16_t r = rows[static_cast<unsigned char>(c)];
        if (r == noLetterRow) {
            if (target == 0) continue;  // a letter outside the pattern, back to the start
            return "the edge from " + edgeSaid(e, c) + " is on no letter of the pattern";
        }
        const std::size_t at = static_cast<std::size_t>(r) * m + static_cast<std::size_t>(from);
        if (p.by[at] && p.to[at] != target)
            return "the edges from " + quoted(e.from, shownToken) + " on " +
                   letterShown(static_cast<unsigned char>(c)) + " go to state " + decimal(p.to[at]) + " (line " +
                   decimal(p.by[at]->line) + ") and to state " + decimal(target) + " (line " + decimal(e.line) + ")";
        if (p.by[at] && p.twice.empty()) p.twice = "; the edge from " + edgeSaid(*p.by[at], c) + " given twice";
        p.by[at] = &e;
        p.to[at] = target;
    }
    return "";
}

}  // namespace

EdgesRead tableOfEdges(const GivenEdges& given, std::string_view pat, std::string_view letters, std::size_t m,
                       std::vector<std::int32_t>& cells) {
    EdgesRead read;
    const std::size_t L = letters.size() * m;
    const std::array<std::int16_t, 256> rows = labelRows(letters);
    if (given.edges.empty()) {
        read.trouble = "it holds no edge";
        return read;
    }
    std::optional<Numbering> names = byNames(given);
    const Numbering n = names ? std::move(*names) : alongPattern(given, pat, rows);
    if (!n.trouble.empty()) {
        read.trouble = n.trouble;
        return read;
    }
    Placed p{std::vector<const GivenEdge*>(L, nullptr), std::vector<std::int32_t>(L, 0), ""};
    for (const GivenEdge& e : given.edges) {
        const std::int32_t from = n.of.at(e.from), target = n.of.at(e.to);
        if (from >= 0 && static_cast<std::size_t>(from) == m) continue;  // the match state's
        if (from < 0 || static_cast<std::size_t>(from) > m)
            read.trouble = "the state " + quoted(e.from, shownToken) + " (line " + decimal(e.line) +
                           ") is past the pattern's states 0 to " + decimal(m);
        else
            read.trouble = place(e, from, target, rows, m, p);
        if (!read.trouble.empty()) return read;
    }
    std::copy(p.to.begin(), p.to.end(), cells.begin());
    if (n.named) read.said += numberingSaid(n, m);
    if (std::find(p.by.begin(), p.by.end(), nullptr) != p.by.end()) read.said += "; edges to state 0 left out";
    read.said += p.twice;
    return read;
}

namespace {

// A line's cursor, for the notations of a transition list.
struct Cursor {
    std::string_view s;
    std::size_t at = 0;
    bool end() const { return at >= s.size(); }
    void blanks() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r')) ++at;
    }
    bool take(std::string_view word) {
        if (s.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }
    void takeAll(std::string_view word) {
        while (take(word)) {}
    }
    // A state's name: letters, digits and _ (q0, s12, 4), or -1.
    std::string name() {
        const std::size_t from = at;
        if (at + 1 < s.size() && s[at] == '-' && s[at + 1] >= '0' && s[at + 1] <= '9') ++at;
        while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_')) ++at;
        return std::string(s.substr(from, at - from));
    }
    // A letter: one byte, bare or in quotes (quoted then says so), that is
    // not one of stops.
    bool quoted = false;
    std::optional<char> letter(std::string_view stops) {
        quoted = at + 2 < s.size() && (s[at] == '\'' || s[at] == '"') && s[at + 2] == s[at];
        if (quoted) {
            const char c = s[at + 1];
            at += 3;
            return c;
        }
        if (end() || stops.find(s[at]) != std::string_view::npos) return std::nullopt;
        return s[at++];
    }
};

bool isStateName(const std::string& name) {
    char prefix = '\0';
    return stateNumber(name, prefix).has_value();
}

// withTarget: e with its target, the state that ends the line at c, or
// nothing when the line does not end so or a state is named otherwise.
std::optional<GivenEdge> withTarget(Cursor& c, GivenEdge& e) {
    c.blanks();
    e.to = c.name();
    c.blanks();
    if (!c.end() || !isStateName(e.from) || !isStateName(e.to)) return std::nullopt;
    return std::move(e);
}

// One edge in a notation, read from c, or nothing.
std::optional<GivenEdge> tupleEdge(Cursor c) {
    // δ(0, a) = 1, d(0,a)=1, delta(0, a) -> 1, (0, a) -> 1
    for (const std::string_view lead : {"\xCE\xB4", "delta", "d", ""})
        if (c.take(lead)) break;
    c.blanks();
    if (!c.take("(")) return std::nullopt;
    GivenEdge e;
    c.blanks();
    e.from = c.name();
    c.blanks();
    if (!c.take(",")) return std::nullopt;
    c.blanks();
    const std::optional<char> letter = c.letter(" \t,)");
    if (!letter) return std::nullopt;
    e.letters = std::string(1, *letter);
    c.blanks();
    if (!c.take(")")) return std::nullopt;
    c.blanks();
    if (!c.take("->") && !c.take("=") && !c.take("\xE2\x86\x92") && !c.take(":")) return std::nullopt;
    return withTarget(c, e);
}

std::optional<GivenEdge> arrowEdge(Cursor c) {
    // 0 --a--> 1, 0 -a-> 1, s0:a>s1, 0 : a -> 1
    GivenEdge e;
    c.blanks();
    e.from = c.name();
    c.blanks();
    bool colon = false;
    if (c.take(":")) {
        colon = true;
    } else if (!c.take("-")) {
        return std::nullopt;
    }
    c.takeAll("-");
    c.blanks();
    const std::optional<char> letter = c.letter(" \t-");
    if (!letter) return std::nullopt;
    e.letters = std::string(1, *letter);
    c.blanks();
    // Its arrow's head: > after a colon, dashes and >, or →.
    const bool head =
        (colon && c.take(">")) || (c.take("-") && (c.takeAll("-"), c.take(">"))) || c.take("\xE2\x86\x92");
    if (!head) return std::nullopt;
    return withTarget(c, e);
}

std::optional<GivenEdge> wordsEdge(Cursor c) {
    // 0 a 1, q0 a q1, 0,a,1: a letter that is no digit between two states.
    GivenEdge e;
    c.blanks();
    e.from = c.name();
    c.blanks();
    c.take(",");
    c.blanks();
    const std::optional<char> letter = c.letter(" \t,");
    if (!letter || (!c.quoted && *letter >= '0' && *letter <= '9')) return std::nullopt;
    e.letters = std::string(1, *letter);
    if (!c.end() && c.s[c.at] != ' ' && c.s[c.at] != '\t' && c.s[c.at] != ',') return std::nullopt;
    c.blanks();
    c.take(",");
    return withTarget(c, e);
}

std::optional<GivenEdge> edgeOfLine(std::string_view line) {
    const Cursor c{line};
    if (std::optional<GivenEdge> e = tupleEdge(c)) return e;
    if (std::optional<GivenEdge> e = arrowEdge(c)) return e;
    return wordsEdge(c);
}

// Whether line holds nothing but blanks, or a comment.
bool isQuiet(std::string_view line) {
    const std::size_t at = line.find_first_not_of(" \t\r");
    if (at == std::string_view::npos) return true;
    return line[at] == '#' || line.substr(at, 2) == "//";
}

}  // namespace

bool isTransitionLine(std::string_view line, std::string_view letters) {
    const Cursor c{line};
    if (tupleEdge(c) || arrowEdge(c)) return true;
    const std::optional<GivenEdge> e = wordsEdge(c);
    return e && labelRows(letters)[static_cast<unsigned char>(e->letters[0])] != noLetterRow;
}

std::optional<GivenEdges> readTransitionList(std::string_view text) {
    GivenEdges given;
    std::size_t number = 0;
    bool first = true;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++number;
        if (isQuiet(line)) continue;
        std::optional<GivenEdge> e = edgeOfLine(line);
        if (!e) {
            if (first) return std::nullopt;
            given.trouble = "line " + decimal(number) + " is no edge: " + quoted(line, shownToken);
            return given;
        }
        first = false;
        e->line = number;
        given.edges.push_back(std::move(*e));
    }
    if (first) return std::nullopt;
    return given;
}
