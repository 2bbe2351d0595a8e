// dot: a table drawn as a Graphviz digraph against the KMP automaton; see dot.h.
#include "dot.h"

#include "automaton.h"
#include "check.h"
#include "decimal.h"
#include "edges.h"
#include "forms.h"
#include "shown.h"
#include "table_files.h"

#include <algorithm>

namespace {

constexpr int trouble = status::trouble;

constexpr std::string_view forDrawing = "to draw the table";

// writeLetter writes byte c as a DOT string shows it: a printable ASCII
// byte as itself, " and \ escaped, any other byte as 0xHH, so that the
// graph stays ASCII whatever the pattern. In an edge's label (inSet) a
// comma is written 0x2C too, so that the only commas there are the ones
// between letters and no two sets of letters read alike.
void writeLetter(unsigned char c, Output& out, bool inSet = false) {
    if (c >= 0x20 && c < 0x7f && !(inSet && c == ',')) {
        if (c == '"' || c == '\\') out << '\\';
        out << static_cast<char>(c);
        return;
    }
    out << "0x" << hexDigits[c >> 4] << hexDigits[c & 15];
}

// writeArcs writes the edges out of state j that arcs holds, grouped as
// arcsOut groups them (edges.h), each with its letters and its ink. With
// spine, the spine is weighted to stay straight and is the only edge that
// ranks the states; every other edge is an arc beside it
// (constraint=false).
void writeArcs(const TableView& t, std::size_t j, const std::vector<Arc>& arcs, bool spine, Output& out) {
    for (std::size_t from = 0; from < arcs.size();) {
        const Arc& head = arcs[from];
        const std::size_t to = edgeEnd(arcs, from);
        out << "  \"" << j << "\" -> \"" << head.to << "\" [label=\"";
        for (std::size_t a = from; a < to; ++a) {
            if (a > from) out << ',';
            writeLetter(static_cast<unsigned char>(t.letters[arcs[a].k]), out, true);
        }
        out << '"';
        if (head.ink == Ink::wrong) out << ", color=red, fontcolor=red";
        if (head.ink == Ink::automaton) out << ", style=dashed, color=darkgreen, fontcolor=darkgreen";
        out << (spine && isSpine(t, arcs, j, from, to) ? ", weight=10" : ", constraint=false");
        out << "];" << eol;
        from = to;
    }
}

// drawEdges writes the edges out of state j with its spine (writeArcs), so
// that the states stand on one line in order. arcs is room for 2 x letters
// arcs, had already: nothing is allocated here.
void drawEdges(const TableView& t, const std::vector<std::int32_t>& A, std::size_t j, std::vector<Arc>& arcs,
               Output& out) {
    arcsOut(t, A.data(), j, arcs);
    writeArcs(t, j, arcs, true, out);
}

// MatchColumn: state m's column of a dfa-match table, and the automaton's
// (its restart state's), a value per letter; empty for another form.
struct MatchColumn {
    std::vector<std::int32_t> cells, A;
};

// drawMatchEdges writes the edges out of state m, as drawEdges writes a
// state's (edges.h), none of them the spine.
void drawMatchEdges(const TableView& t, const MatchColumn& c, std::vector<Arc>& arcs, Output& out) {
    const std::string_view one = t.pat.substr(0, 1);  // a table of one column: arcsOut reads its m from it
    arcsOut({one, t.letters, c.cells.data()}, c.A.data(), 0, arcs);
    writeArcs(t, t.m(), arcs, false, out);
}

// drawGraph writes the digraph of table t against the automaton A, with
// strays its stray targets (straysOf) and arcs room for drawEdges: all
// that it needs is had before its first byte, so that a graph is written
// whole or not at all.
void drawGraph(const TableView& t, const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& strays,
               std::vector<Arc>& arcs, Output& out, const std::vector<std::int32_t>& links = {},
               const MatchColumn& match = {}) {
    const std::size_t m = t.m();
    // The title names the pattern as a line quotes a run of bytes
    // (shown.h), which no two patterns share: a letter's 0xHH would read
    // the same as a pattern spelled 0xHH. The quote's own " and \ are
    // escaped again for the DOT string.
    out << "digraph kmp {" << eol << "  rankdir=LR;" << eol << "  label=\"\\\"";
    escapeBytes(t.pat, [&out](std::string_view piece) {
        for (const char c : piece) (c == '"' || c == '\\' ? out << '\\' : out) << c;
    });
    out << "\\\": edges to state 0 are left out but for wrong entries\";" << eol;
    out << "  node [shape=circle];" << eol;
    for (std::size_t j = 0; j < m; ++j) out << "  \"" << j << "\";" << eol;
    out << "  \"" << m << "\" [shape=doublecircle];" << eol;
    for (const std::int32_t s : strays) out << "  \"" << s << "\" [shape=box, color=red, fontcolor=red];" << eol;
    for (std::size_t j = 0; j < m; ++j) drawEdges(t, A, j, arcs, out);
    if (!match.cells.empty()) drawMatchEdges(t, match, arcs, out);
    // The failure links the DFA was made from, beside its edges.
    for (std::size_t j = 0; j < links.size(); ++j)
        if (links[j] >= 0)
            out << "  \"" << j << "\" -> \"" << links[j]
                << "\" [label=\"fail\", style=dashed, color=gray50, fontcolor=gray50, constraint=false];" << eol;
    out << "}" << eol;
}

// matchColumn takes state m's column out of cells, a dfa-match table read
// as rows of m + 1, leaving the DFA's m columns, and gives it with the
// automaton's column of the restart state pi[m - 1] beside it.
MatchColumn matchColumn(std::string_view pat, std::string_view letters, const std::vector<std::int32_t>& A,
                        std::vector<std::int32_t>& cells) {
    const std::size_t m = pat.size(), L = letters.size();
    const auto restart = static_cast<std::size_t>(prefixFunction(pat)[m - 1]);
    MatchColumn c;
    for (std::size_t k = 0; k < L; ++k) {
        c.cells.push_back(cells[k * (m + 1) + m]);
        c.A.push_back(A[k * m + restart]);
        for (std::size_t j = 0; j < m; ++j) cells[k * m + j] = cells[k * (m + 1) + j];
    }
    cells.resize(L * m);
    return c;
}

// addStrays adds the targets of column outside the states 0 to m to
// strays, kept ascending and each once.
void addStrays(const std::vector<std::int32_t>& column, std::size_t m, std::vector<std::int32_t>& strays) {
    for (const std::int32_t v : column)
        if (v < 0 || static_cast<std::size_t>(v) > m) strays.push_back(v);
    std::sort(strays.begin(), strays.end());
    strays.erase(std::unique(strays.begin(), strays.end()), strays.end());
}

// linkTrouble: why failure links give no DFA, after "** ": the first
// entry whose link is not an earlier state (or -1).
std::string linkTrouble(const std::vector<std::int32_t>& links, const std::vector<std::int32_t>& values,
                        TableForm form) {
    for (std::size_t j = 0; j < links.size(); ++j) {
        if (links[j] >= -1 && links[j] < static_cast<std::int32_t>(j) && (j > 0 || links[j] == -1)) continue;
        const std::size_t at = form == TableForm::pi ? j - 1 : j;  // pi's link of j is pi[j - 1]
        return "the failure links give no DFA: " + formEntryName(form, at) + " is " + decimal(values[at]) +
               (j == 0 ? ", not " + decimal(static_cast<int>(firstIndex(form)) - 1) : ", not an earlier state");
    }
    return "";
}

// linkedTable turns values, read in the failure form, into the DFA their
// links give (cells) and the links to draw beside it, pi's last value
// the link of state m; false, with its trouble line written, when they
// give none.
bool linkedTable(std::string_view pat, std::string_view letters, const std::string& file, TableForm form,
                 std::vector<std::int32_t>& cells, std::vector<std::int32_t>& links, Output& out) {
    const std::vector<std::int32_t> values = cells;
    links = failureLinks(values, form);
    std::optional<std::vector<std::int32_t>> dfa = linkedAutomaton(pat, letters, links);
    if (!dfa) {
        writeName(out, file);
        out << ": ** " << linkTrouble(links, values, form) << eol;
        return false;
    }
    cells = std::move(*dfa);
    if (form == TableForm::pi) links.push_back(values.back());
    return true;
}

}  // namespace

int drawTable(std::string_view pat, const std::string& file, Output& out, FormAsked form) {
    return finished(out, [&] {
        std::string letters;
        std::vector<std::int32_t> cells, A, links;
        if (!had([&] { letters = distinctLetters(pat); })) return noMemory(file, forTable, out);
        TableForm read = TableForm::dfa;
        if (!readTableFile(pat, file, cells, out, form, &read)) return trouble;
        if (isFailureForm(read) && !linkedTable(pat, letters, file, read, cells, links, out)) return trouble;
        if (!had([&] { A = kmpAutomaton(pat, letters); })) return noMemory(file, forAutomaton, out);
        MatchColumn match;
        if (read == TableForm::dfaMatch && !had([&] { match = matchColumn(pat, letters, A, cells); }))
            return noMemory(file, forDrawing, out);
        const TableView t{pat, letters, cells.data()};
        std::vector<std::int32_t> strays;
        std::vector<Arc> arcs;
        if (!had([&] {
                strays = straysOf(t);
                addStrays(match.cells, pat.size(), strays);
                arcs.reserve(2 * letters.size());
            }))
            return noMemory(file, forDrawing, out);
        drawGraph(t, A, strays, arcs, out, links, match);
        return status::automaton;
    });
}
