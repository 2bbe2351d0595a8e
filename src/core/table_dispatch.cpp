// table_dispatch: readTable, the one entry point of the table reader: what a
// file is, from its first bytes and its first line of words, and which
// reader reads it; see table_reader.h.
//
// The first bytes are read no further than they decide, so that a table
// typed at a terminal is read as it comes: up to the end of the first line
// of words (and of the title or prompt line before it), or
// fileKindBytes of a zip. A file that is read by readTextTable gets those
// bytes again, and then the rest of its source as it comes; a file of a
// family (XML, a graph, JSON, edges) is read whole, up to a bound, and
// handed to its family's reader.
#include "dot_table.h"
#include "file_kind.h"
#include "jflap.h"
#include "json_table.h"
#include "table_reader.h"
#include "transitions.h"

#include <algorithm>
#include <cstring>

namespace {

using Kind = TableTrouble::Kind;

// The families a first line opens.
enum class Family { text, jflap, dot, json, transitions };

// Head: the first bytes of a source, read no further than they decide,
// with the lines to leave out of them (a title, a prompt).
struct Head {
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> dropped;  // [from, to) of bytes
    bool ended = false;
    int error = 0;
    Family family = Family::text;
    std::string otherPattern;  // a title's other pattern
    std::string_view kind;     // a file that is no text
};

// The bound of the head, and of a family's file read whole.
constexpr std::size_t headMost = std::size_t{1} << 16;

bool more(TableSource& source, Head& h) {
    if (h.ended || h.error || h.bytes.size() >= headMost) return false;
    const std::size_t at = h.bytes.size();
    h.bytes.resize(at + 4096);
    const std::ptrdiff_t got = source.take(&h.bytes[at], 4096);
    h.bytes.resize(at + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
    if (got == 0) h.ended = true;
    if (got < 0) h.error = static_cast<int>(-got);
    return got > 0;
}

// The words of a line, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        const std::size_t from = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') ++at;
        if (at > from) words.push_back(line.substr(from, at - from));
    }
    return words;
}

bool lowerIs(std::string_view w, std::string_view lower) {
    return w.size() == lower.size() && std::equal(w.begin(), w.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a | 0x20) : a) == b;
           });
}

// titlePattern: the pattern a title line names (`pattern: X`, `Pattern =
// X`, `DFA for X`, `KMP DFA for X:`), or empty when line is no title.
std::string_view titlePattern(std::string_view line) {
    std::vector<std::string_view> w = wordsOf(line);
    if (!w.empty() && lowerIs(w[0], "kmp")) w.erase(w.begin());
    const bool title =
        (w.size() == 3 && (lowerIs(w[0], "dfa") || lowerIs(w[0], "automaton")) && lowerIs(w[1], "for")) ||
        (w.size() == 2 && lowerIs(w[0], "pattern:")) ||
        (w.size() == 3 && lowerIs(w[0], "pattern") && (w[1] == ":" || w[1] == "="));
    if (!title) return {};
    std::string_view p = w.back();
    if (p.size() > 1 && p.back() == ':') p.remove_suffix(1);
    if (p.size() > 2 && (p.front() == '"' || p.front() == '\'') && p.back() == p.front()) p = p.substr(1, p.size() - 2);
    return p;
}

// isPromptLine: whether line is a shell's prompt and a command that runs
// the program (`me@pc:~$ ./kmp-dfa`, `$ kmp-dfa < in.txt`).
bool isPromptLine(std::string_view line) {
    const std::size_t program = line.find("kmp-dfa");
    if (program == std::string_view::npos) return false;
    const std::string_view before = line.substr(0, program);
    return before.find_first_of("$>%#") != std::string_view::npos;
}

// Whether line is blank or a comment (# or //, but not a label #:).
bool isQuietLine(std::string_view line) {
    const std::size_t at = line.find_first_not_of(" \t\r");
    if (at == std::string_view::npos) return true;
    if (line.substr(at, 2) == "//") return true;
    return line[at] == '#' && line.substr(at, 2) != "#:";
}

Family familyOf(std::string_view line, std::string_view letters) {
    if (line.find('\0') != std::string_view::npos) return Family::text;  // UTF-16 without its mark, say
    if (looksLikeJflap(line)) return Family::jflap;
    if (looksLikeDot(line)) return Family::dot;
    if (looksLikeJson(line)) return Family::json;
    if (isTransitionLine(line, letters)) return Family::transitions;
    return Family::text;
}

// signature reads the first bytes of source into h, as many as a kind
// that is no text needs, and names the kind; false when it is one, or
// the file is UTF-16 by its mark (readTextTable's, which also tells UTF-16
// without one).
bool signature(TableSource& source, Head& h) {
    // Every signature's bytes, whatever line ends they hold (a PNG's has two),
    // however the reads cut them; a line of text shorter is not waited on.
    while (h.bytes.size() < 12 && (h.bytes.find('\n') == std::string::npos || mayBeKind(h.bytes)) && more(source, h)) {}
    if (h.bytes.compare(0, 2, "PK") == 0)
        while (h.bytes.size() < fileKindBytes && more(source, h)) {}
    h.kind = fileKind(std::string_view(h.bytes).substr(0, fileKindBytes));  // however many were read
    if (!h.kind.empty()) return false;
    return h.bytes.compare(0, 2, "\xFF\xFE") != 0 && h.bytes.compare(0, 2, "\xFE\xFF") != 0;
}

// headOf reads the head of source and decides it: the lines up to the
// first of words that is neither a title nor a prompt.
Head headOf(TableSource& source, std::string_view letters, std::string_view pat) {
    Head h;
    if (!signature(source, h)) return h;
    std::size_t from = h.bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (bool first = true;; from = std::min(h.bytes.size(), h.bytes.find('\n', from) + 1)) {
        while (h.bytes.find('\n', from) == std::string::npos && more(source, h)) {}
        if (h.bytes.find('\n', from) == std::string::npos && !h.ended) return h;  // the bound, or an error
        const std::string_view rest = std::string_view(h.bytes).substr(from);
        const std::string_view line = rest.substr(0, rest.find('\n'));
        if (isQuietLine(line)) {
            if (line.size() == rest.size()) return h;  // the end
            continue;
        }
        const std::string_view p = titlePattern(line);
        if (!p.empty() && !pat.empty() && p != pat) {
            h.otherPattern = std::string(p);
            return h;
        }
        if (p.empty() && !(first && isPromptLine(line))) {
            h.family = familyOf(line, letters);
            return h;
        }
        h.dropped.emplace_back(from, std::min(h.bytes.size(), from + line.size() + 1));
        first = false;
    }
}

// The head's bytes without its dropped lines.
std::string kept(const Head& h) {
    std::string s;
    std::size_t from = 0;
    for (const auto& [a, b] : h.dropped) {
        s.append(h.bytes, from, a - from);
        from = b;
    }
    s.append(std::string_view(h.bytes).substr(from));
    return s;
}

// A family's reading of the whole of text into cells.
std::optional<TableRead> readFamily(Family f, std::string_view text, std::string_view letters, std::size_t m,
                                    std::vector<std::int32_t>& cells, std::string_view pat) {
    std::optional<EdgesRead> e;
    TableRead read;
    switch (f) {
    case Family::jflap:
        e = readJflapTable(text, pat, letters, m, cells);
        read.layout = TableLayout::jflap;
        break;
    case Family::dot:
        e = readDotTable(text, pat, letters, m, cells);
        read.layout = TableLayout::dot;
        break;
    case Family::json:
        if (std::optional<JsonTable> j = readJsonTable(text, pat, letters, m, cells)) {
            e = std::move(j->read);
            read.layout = j->python ? TableLayout::python : TableLayout::json;
        }
        break;
    case Family::transitions:
        if (std::optional<GivenEdges> g = readTransitionList(text)) {
            e = g->trouble.empty() ? tableOfEdges(*g, pat, letters, m, cells) : EdgesRead{g->trouble, ""};
            read.layout = TableLayout::transitions;
        }
        break;
    case Family::text:
        break;
    }
    if (!e) return std::nullopt;
    read.atEnd = true;
    read.trouble.layout = read.layout;
    if (!e->trouble.empty()) {
        read.trouble.kind = Kind::family;
        read.trouble.words = std::move(e->trouble);
        return read;
    }
    read.labelled = true;
    read.rows.assign(letters.size(), true);
    read.said = std::move(e->said);
    read.convention = conventionOf(cells.data(), letters.size() * m, m);
    return read;
}

// readRest reads the rest of source onto text, up to most bytes in all:
// false when it failed (its error in h).
bool readRest(TableSource& source, Head& h, std::string& text, std::size_t most) {
    while (text.size() < most && !h.ended && !h.error) {
        const std::size_t at = text.size();
        text.resize(at + 65536);
        const std::ptrdiff_t got = source.take(&text[at], 65536);
        text.resize(at + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
        h.ended = got == 0;
        if (got < 0) h.error = static_cast<int>(-got);
    }
    return !h.error;
}

// The read of a file whose head says what it is before any table: trouble.
TableRead headTrouble(const Head& h) {
    TableRead read;
    read.trouble.kind = h.error ? Kind::unreadable : h.kind.empty() ? Kind::otherPattern : Kind::notText;
    read.trouble.error = h.error;
    read.trouble.words = std::string(h.kind);
    read.trouble.token = h.otherPattern;
    return read;
}

}  // namespace

TableRead readTable(TableSource& source, std::string_view letters, std::size_t m, std::vector<std::int32_t>& cells,
                    std::string_view pat) {
    Head h = headOf(source, letters, pat);
    if (!h.kind.empty() || !h.otherPattern.empty()) return headTrouble(h);
    std::string head = kept(h);
    if (h.family != Family::text) {
        // Read whole, up to a bound that a file of edges of this table fits.
        const std::size_t most = (std::size_t{1} << 20) + 256 * (letters.size() * (m + 1) + 1);
        if (!readRest(source, h, head, most)) return headTrouble(h);
        const std::string_view text = std::string_view(head).substr(head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0);
        if (h.ended)
            if (std::optional<TableRead> r = readFamily(h.family, text, letters, m, cells, pat)) return std::move(*r);
    }
    // The head again, then the rest as it comes.
    std::size_t given = 0;
    TableSource replay(
        [&](char* into, std::size_t room) -> std::ptrdiff_t {
            if (given < head.size()) {
                const std::size_t n = std::min(room, head.size() - given);
                std::copy_n(head.data() + given, n, into);
                given += n;
                return static_cast<std::ptrdiff_t>(n);
            }
            if (h.error) return -h.error;
            return h.ended ? 0 : source.take(into, room);
        },
        source.buffer);
    return readTextTable(replay, letters, m, cells, pat);
}
