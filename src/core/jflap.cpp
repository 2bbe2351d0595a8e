// jflap: JFLAP's .jff files of a table; see jflap.h.
#include "jflap.h"

#include "decimal.h"
#include "forms.h"
#include "rules.h"
#include "shown.h"

#include <algorithm>
#include <cctype>

namespace {

// Element: an XML element as the reader keeps it: its name, attributes,
// text (its entities read) and children.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<Element> children;
    std::size_t line = 1;
    // The first child of that name wins when there are several. The pointer leads into children,
    // so it holds only while this element is neither moved nor given more children.
    const Element* child(std::string_view n) const {
        for (const Element& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
    // A missing attribute and an empty one both come back as "", so a caller that needs a value
    // has only the empty string to test for.
    std::string attribute(std::string_view n) const {
        for (const auto& [k, v] : attributes)
            if (k == n) return v;
        return "";
    }
};

// XmlReader: the elements of a document, or its trouble.
class XmlReader {
public:
    explicit XmlReader(std::string_view t) : s(t) {}
    std::string trouble;
    // document: the root element, after the declaration and comments.
    std::optional<Element> document() {
        if (!misc()) return std::nullopt;
        std::optional<Element> root = element(0);
        if (root && !misc()) return std::nullopt;
        // Blanks and comments may follow the root, since misc has just skipped them; a second
        // element or loose text there is trouble.
        if (root && at < s.size()) return fail("more after its root element");
        return root;
    }

private:
    std::string_view s;
    // at moves only through advance, which keeps line in step with it. Setting at directly would
    // make the line numbers in later troubles wrong.
    std::size_t at = 0, line = 1;
    std::optional<Element> fail(const std::string& why) {
        // The first trouble is kept and later calls leave it alone. The line is where the reader
        // stands now, which can be further down than the start of the element concerned.
        if (trouble.empty()) trouble = why + " (line " + decimal(line) + ")";
        return std::nullopt;
    }
    bool failed(const std::string& why) {
        fail(why);
        return false;
    }
    void advance(std::size_t n) {
        // Stops at the end of the text even when n asks for more, so at never exceeds s.size() and
        // the s.substr(at, ...) calls elsewhere cannot throw.
        for (std::size_t k = 0; k < n && at < s.size(); ++k) line += s[at++] == '\n';
    }
    void blanks() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n')) advance(1);
    }
    // skipTo: past the next end, false when there is none.
    bool skipTo(std::string_view end) {
        const std::size_t e = s.find(end, at);
        // at stays put on failure, so the trouble reported for an unclosed comment gives the line
        // where the comment starts.
        if (e == std::string_view::npos) return false;
        advance(e + end.size() - at);
        return true;
    }
    // misc: blanks, comments, the declaration and a doctype.
    bool misc() {
        for (;;) {
            blanks();
            const std::string_view rest = s.substr(at);
            if (rest.substr(0, 4) == "<!--") {
                if (!skipTo("-->")) return failed("a comment without its end");
            } else if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!") {
                if (!skipTo(">")) return failed("a declaration without its end");
            } else {
                return true;
            }
        }
    }
    // Reads the entity whose & is at at and appends the one byte it stands for. On false at has
    // not moved and to is unchanged.
    bool entity(std::string& to) {
        const std::size_t semi = s.find(';', at);
        // The semicolon must come within 8 bytes of the &, which leaves at most 7 bytes between
        // them. A bare & in running text thus fails here instead of pairing with a semicolon far
        // away.
        if (semi == std::string_view::npos || semi - at > 8) return false;
        const std::string_view e = s.substr(at + 1, semi - at - 1);
        static const std::pair<std::string_view, char> named[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [n, c] : named)
            if (e == n) {
                to += c;
                advance(semi + 1 - at);
                return true;
            }
        if (e.size() < 2 || e[0] != '#') return false;
        const bool hex = e[1] == 'x' || e[1] == 'X';
        const std::string_view digits = e.substr(hex ? 2 : 1);
        unsigned v = 0;
        for (const char c : digits) {
            // A letter is made lower case by | 0x20 before it is counted from a, so &#x4a; and
            // &#x4A; both give 4, then 4 * 16 + 10 = 74, the byte J. In a decimal entity a letter
            // gives -1 and is refused.
            const int d = std::isdigit(static_cast<unsigned char>(c))           ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c)) ? (c | 0x20) - 'a' + 10
                                                                                : -1;
            if (d < 0 || v > 0x10FFFF) return false;
            v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
        }
        // A letter of the table is one byte, so a value above 255 has no place in to and is
        // refused rather than cut down.
        if (digits.empty() || v > 0xFF) return false;
        to += static_cast<char>(v);
        advance(semi + 1 - at);
        return true;
    }
    // text: character data up to the next <, its entities read.
    bool text(std::string& to) {
        while (at < s.size() && s[at] != '<') {
            if (s[at] == '&') {
                if (!entity(to)) return false;
                continue;
            }
            to += s[at];
            advance(1);
        }
        return true;
    }
    std::string name() {
        const std::size_t from = at;
        while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_' || s[at] == '-' ||
                                 s[at] == ':' || s[at] == '.'))
            advance(1);
        return std::string(s.substr(from, at - from));
    }
    // Reads name="value" pairs up to the > or / that ends the tag and leaves that byte for element
    // to judge. It also returns true at the end of the text, which element then reports as a tag
    // that cannot be read.
    bool attributesOf(Element& e) {
        for (;;) {
            blanks();
            if (at >= s.size() || s[at] == '>' || s[at] == '/') return true;
            std::string key = name();
            blanks();
            if (key.empty() || at >= s.size() || s[at] != '=') return false;
            advance(1);
            blanks();
            if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) return false;
            const char quote = s[at];
            advance(1);
            std::string value;
            // Only the quote that opened the value closes it, so the other kind may stand inside.
            // A value with no closing quote runs to the end of the text and fails below.
            while (at < s.size() && s[at] != quote) {
                if (s[at] == '&') {
                    if (!entity(value)) return false;
                    continue;
                }
                value += s[at];
                advance(1);
            }
            if (at >= s.size()) return false;
            advance(1);
            e.attributes.emplace_back(std::move(key), std::move(value));
        }
    }
    // closes reads the tag that closes e, at at; false when it is not.
    bool closes(const Element& e) {
        // Steps over the </ that element has already seen; calling this anywhere else would skip
        // two bytes unchecked.
        advance(2);
        const std::string closing = name();
        blanks();
        if (closing != e.name || at >= s.size() || s[at] != '>')
            return failed("<" + e.name + "> is closed by </" + closing + ">");
        advance(1);
        return true;
    }
    // The elements are nested, and read so, no deeper than 32.
    // NOLINTNEXTLINE(misc-no-recursion)
    std::optional<Element> element(int depth) {
        if (depth > 32) return fail("elements nested too deep");
        if (at >= s.size() || s[at] != '<') return fail("no element where one should start");
        Element e;
        // Taken before the tag is read, so it is the line of the element's < even when its
        // attributes spread over several lines.
        e.line = line;
        advance(1);
        e.name = name();
        if (e.name.empty() || !attributesOf(e)) return fail("an element's tag cannot be read");
        if (s.substr(at, 2) == "/>") {
            advance(2);
            return e;
        }
        if (at >= s.size() || s[at] != '>') return fail("an element's tag cannot be read");
        advance(1);
        // Each round reads text up to a <, then deals with what starts there. All the text goes
        // into the one e.text, so a<!--x-->b gives "ab", and text on either side of a child is
        // joined too.
        for (;;) {
            if (!text(e.text)) return fail("an entity cannot be read");
            if (at >= s.size()) return fail("the element <" + e.name + "> has no end");
            // Comments must be tested before children: element would find no name after the < of
            // <!-- and fail the whole document.
            if (s.substr(at, 4) == "<!--") {
                if (!skipTo("-->")) return fail("a comment without its end");
            } else if (s.substr(at, 2) == "</") {
                if (!closes(e)) return std::nullopt;
                return e;
            } else if (std::optional<Element> c = element(depth + 1)) {
                e.children.push_back(std::move(*c));
            } else {
                return std::nullopt;
            }
        }
    }
};

// Takes blanks off both ends and keeps those inside. For " fa " from is 1 and the last other byte
// is at 2, so 2 + 1 - 1 = 2 bytes are kept. All blanks, or nothing, gives "".
std::string trimmed(const std::string& s) {
    const std::size_t from = s.find_first_not_of(" \t\r\n");
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(" \t\r\n") + 1 - from);
}

// The edge of a <transition> c, or its trouble in given.
std::optional<GivenEdge> edgeOf(const Element& c, const std::vector<std::string>& ids, GivenEdges& given) {
    const Element *from = c.child("from"), *to = c.child("to"), *read = c.child("read");
    if (!from || !to) {
        given.trouble = "a <transition> without its <from> or <to> (line " + decimal(c.line) + ")";
        return std::nullopt;
    }
    // The letter is not trimmed, unlike the state ids below, because a blank can itself be a
    // letter of the pattern: <read> </read> reads a space. A missing <read> counts as an empty
    // one.
    const std::string letter = read ? read->text : "";
    if (letter.size() != 1) {
        given.trouble = "the <transition> of line " + decimal(c.line) + " reads " +
                        (letter.empty() ? std::string("no letter (an empty edge)") : quoted(letter, shownToken)) +
                        ", not one letter";
        return std::nullopt;
    }
    GivenEdge e{trimmed(from->text), trimmed(to->text), letter, c.line};
    // Both ends must be among the ids collected beforehand, and <from> is checked first, so it is
    // the one named when neither is known.
    for (const std::string* s : {&e.from, &e.to})
        if (std::find(ids.begin(), ids.end(), *s) == ids.end()) {
            given.trouble = "the <transition> of line " + decimal(c.line) + " names the state " +
                            quoted(*s, shownToken) + ", which no <state> has";
            return std::nullopt;
        }
    return e;
}

// The edges of a structure's automaton, or their trouble.
GivenEdges edgesOf(const Element& automaton) {
    GivenEdges given;
    std::vector<std::string> ids;
    // All states are gathered before any transition is looked at, so a file may list its
    // transitions first. Merging the two loops would refuse such a file.
    for (const Element& c : automaton.children) {
        if (c.name != "state" && c.name != "block") continue;
        const std::string id = c.attribute("id");
        if (id.empty()) {
            given.trouble = "a <state> has no id (line " + decimal(c.line) + ")";
            return given;
        }
        // If several states are marked, the last one in the file stays as the start state; with
        // none marked, given.initial keeps its default.
        if (c.child("initial")) given.initial = id;
        ids.push_back(id);
    }
    for (const Element& c : automaton.children) {
        if (c.name != "transition") continue;
        std::optional<GivenEdge> e = edgeOf(c, ids, given);
        // edgeOf has already put its trouble in given. The edges read so far go back with it, so a
        // caller must check trouble before using them.
        if (!e) return given;
        given.edges.push_back(std::move(*e));
    }
    return given;
}

// Appends one byte so that it can stand in XML text. The five marks get their names, and a byte
// that isPrintable refuses is written as a numeric entity, high four bits first, a form that
// entity above reads back.
void appendEscaped(std::string& to, unsigned char c) {
    switch (c) {
    case '<':
        to += "&lt;";
        return;
    case '>':
        to += "&gt;";
        return;
    case '&':
        to += "&amp;";
        return;
    case '"':
        to += "&quot;";
        return;
    case '\'':
        to += "&apos;";
        return;
    default:
        break;
    }
    if (isPrintable(c)) {
        to += static_cast<char>(c);
        return;
    }
    to += "&#x" + std::string(1, hexDigits[c >> 4]) + hexDigits[c & 15] + ";";
}

// appendState appends the <state> of id at x, y, with its label (when not
// empty), initial and final.
void appendState(std::string& s, const std::string& id, std::int64_t x, std::int64_t y, const std::string& label,
                 bool initial, bool final) {
    s += "\t\t<state id=\"" + id + "\" name=\"q" + id + "\">\n";
    s += "\t\t\t<x>" + decimal(x) + ".0</x>\n\t\t\t<y>" + decimal(y) + ".0</y>\n";
    // The label goes in as it is, so a caller must hand it over already escaped, as wrongSaid
    // does.
    if (!label.empty()) s += "\t\t\t<label>" + label + "</label>\n";
    if (initial) s += "\t\t\t<initial/>\n";
    if (final) s += "\t\t\t<final/>\n";
    s += "\t\t</state>\n";
}

// wrongSaid: the label of state j that names its wrong entries, each
// "b to 0 (should be 4)", escaped.
std::string wrongSaid(std::string_view letters, std::size_t m, std::size_t j, const std::int32_t* cells,
                      const std::int32_t* key) {
    std::string label;
    for (std::size_t r = 0; r < letters.size(); ++r) {
        // The table is stored letter by letter, m entries to a row, so state j's entry for letter
        // r is at r * m + j. With m = 4, letter 1 and state 2 that is 6. There is no entry for
        // state m, so j must be below m.
        const std::size_t at = r * m + j;
        if (cells[at] == key[at]) continue;
        label += label.empty() ? "" : "; ";
        // Only the shown letter can hold marks such as < or &; the rest of the label is fixed
        // words and numbers and needs no escaping.
        for (const char c : letterShown(static_cast<unsigned char>(letters[r])))
            appendEscaped(label, static_cast<unsigned char>(c));
        label += " to " + decimal(cells[at]) + " (should be " + decimal(key[at]) + ")";
    }
    return label;
}

}  // namespace

bool looksLikeJflap(std::string_view text) {
    // Only the first byte after blanks is looked at, so any text that starts with < is taken for
    // XML, and whatever is wrong further on is reported as trouble rather than as no match.
    const std::size_t at = text.find_first_not_of(" \t\r\n");
    return at != std::string_view::npos && text[at] == '<';
}

std::optional<EdgesRead> readJflapTable(std::string_view text, std::string_view pat, std::string_view letters,
                                        std::size_t m, std::vector<std::int32_t>& cells) {
    if (!looksLikeJflap(text)) return std::nullopt;
    XmlReader x(text);
    const std::optional<Element> root = x.document();
    if (!root) return EdgesRead{"its XML cannot be read: " + x.trouble, ""};
    if (root->name != "structure") return EdgesRead{"its root element is <" + root->name + ">, not <structure>", ""};
    const Element* type = root->child("type");
    if (!type || trimmed(type->text) != "fa")
        return EdgesRead{"it is of type " + (type ? quoted(trimmed(type->text), shownToken) : std::string("none")) +
                             ", not fa (a finite automaton)",
                         ""};
    const Element* automaton = root->child("automaton");
    // Without an <automaton> the states and transitions are looked for directly under the root.
    const GivenEdges given = edgesOf(automaton ? *automaton : *root);
    if (!given.trouble.empty()) return EdgesRead{given.trouble, ""};
    // cells is handed on only here, so each trouble returned above leaves it untouched.
    return tableOfEdges(given, pat, letters, m, cells);
}

std::string jflapOf(std::string_view pat, std::string_view letters, const std::int32_t* cells,
                    const std::int32_t* key) {
    const std::size_t m = pat.size(), k = letters.size();
    const std::vector<std::int32_t> pi = prefixFunction(pat);
    // The restart state is the length of the longest proper prefix of pat that is also its suffix,
    // where the search goes on after a full match. For abab the prefix function is 0, 0, 1, 2, so
    // restart is 2. An empty pattern has no last entry to read, hence the test of m.
    const std::size_t restart = m > 0 ? static_cast<std::size_t>(pi[m - 1]) : 0;
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!--Created with kmp-dfa: the KMP "
        "automaton of a pattern, states on one line.-->\n<structure>\n\t<type>fa</type>\n\t<automaton>\n";
    // Runs to m inclusive, for state m is drawn though the table has no column for it; j < m keeps
    // wrongSaid from reading past its row. With an empty pattern, state 0 is both initial and
    // final.
    for (std::size_t j = 0; j <= m; ++j)
        appendState(s, decimal(j), 60 + 120 * static_cast<std::int64_t>(j), j % 2 ? 200 : 160,
                    j < m ? wrongSaid(letters, m, j, cells, key) : "", j == 0, j == m);
    // The values that are no state get states of their own, below the line.
    std::vector<std::int32_t> others;
    // The test for a negative value comes first, since the cast would turn it into a huge number.
    // For m = 4, the values -1, 7 and 7 are collected while 0 to 4 are not.
    for (std::size_t at = 0; at < k * m; ++at)
        if (cells[at] < 0 || static_cast<std::size_t>(cells[at]) > m) others.push_back(cells[at]);
    // unique drops only equal neighbours, so the sort must come first. Without the two steps a
    // wrong value that occurs twice would give two states with the same id.
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    // These states get no transitions out, as the loop below covers only 0 to m; they exist so
    // that each <to> names a state in the file.
    for (std::size_t n = 0; n < others.size(); ++n)
        appendState(s, decimal(others[n]), 60 + 120 * static_cast<std::int64_t>(n), 320, "no state of the pattern's",
                    false, false);
    for (std::size_t j = 0; j <= m; ++j)
        for (std::size_t r = 0; r < k; ++r) {
            // State m goes on as its restart state does.
            const std::int32_t to = j < m ? cells[r * m + j] : m > 0 ? key[r * m + restart] : 0;
            s += "\t\t<transition>\n\t\t\t<from>" + decimal(j) + "</from>\n\t\t\t<to>" + decimal(to) +
                 "</to>\n\t\t\t<read>";
            appendEscaped(s, static_cast<unsigned char>(letters[r]));
            s += "</read>\n\t\t</transition>\n";
        }
    s += "\t</automaton>\n</structure>\n";
    return s;
}
