// dot: a table drawn as a Graphviz digraph against the KMP automaton; see modes.h.
#include "automaton.h"
#include "modes.h"
#include "shown.h"
#include "table_files.h"

#include <algorithm>
#include <tuple>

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

// How an edge is drawn: an entry of the table that is right, one that is
// wrong, and the automaton's entry where the table's is wrong. The order is
// the order in which a state's edges are written.
enum class Ink { right, wrong, automaton };

struct Arc {
    Ink ink;
    std::int32_t to;
    std::size_t k;  // the letter's row
};

// drawEdges writes the edges out of state j: one per ink and target, its
// letters in order. The match edge of the automaton (j to j + 1 on pat[j],
// the table's or the automaton's) is the spine, weighted to stay straight;
// it is the only edge that ranks the states, so that they stand on one
// line in order and every other edge is an arc beside it (constraint=false).
// arcs is room for 2 x letters edges, had already: nothing is allocated
// here.
void drawEdges(const TableView& t, const std::vector<std::int32_t>& A, std::size_t j, std::vector<Arc>& arcs,
               Output& out) {
    const std::size_t m = t.m();
    const std::size_t spine = t.letters.find(t.pat[j]);
    arcs.clear();
    for (std::size_t k = 0; k < t.letters.size(); ++k) {
        const std::int32_t v = t.cells[k * m + j], a = A[k * m + j];
        if (v != a) {
            arcs.push_back({Ink::wrong, v, k});
            arcs.push_back({Ink::automaton, a, k});
        } else if (v != 0) {
            arcs.push_back({Ink::right, v, k});
        }
    }
    auto key = [](const Arc& x) { return std::tie(x.ink, x.to, x.k); };
    std::sort(arcs.begin(), arcs.end(), [&](const Arc& x, const Arc& y) { return key(x) < key(y); });
    for (std::size_t from = 0; from < arcs.size();) {
        const Arc& head = arcs[from];
        out << "  \"" << j << "\" -> \"" << head.to << "\" [label=\"";
        bool isSpine = false;
        std::size_t to = from;
        for (; to < arcs.size() && arcs[to].ink == head.ink && arcs[to].to == head.to; ++to) {
            if (to > from) out << ',';
            writeLetter(static_cast<unsigned char>(t.letters[arcs[to].k]), out, true);
            isSpine |= arcs[to].k == spine && head.ink != Ink::wrong && head.to == static_cast<std::int32_t>(j + 1);
        }
        out << '"';
        if (head.ink == Ink::wrong) out << ", color=red, fontcolor=red";
        if (head.ink == Ink::automaton) out << ", style=dashed, color=darkgreen, fontcolor=darkgreen";
        out << (isSpine ? ", weight=10" : ", constraint=false");
        out << "];" << eol;
        from = to;
    }
}

// straysOf: the targets in table t outside the states 0 to m, ascending,
// each once.
std::vector<std::int32_t> straysOf(const TableView& t) {
    const std::size_t m = t.m();
    auto stray = [m](std::int32_t v) { return v < 0 || static_cast<std::size_t>(v) > m; };
    std::size_t count = 0;
    for (std::size_t e = 0; e < t.entries(); ++e) count += stray(t.cells[e]);
    std::vector<std::int32_t> strays;
    strays.reserve(count);  // the one allocation, of its exact size
    for (std::size_t e = 0; e < t.entries(); ++e)
        if (stray(t.cells[e])) strays.push_back(t.cells[e]);
    std::sort(strays.begin(), strays.end());
    strays.erase(std::unique(strays.begin(), strays.end()), strays.end());
    return strays;
}

// drawGraph writes the digraph of table t against the automaton A, with
// strays its stray targets (straysOf) and arcs room for drawEdges: all
// that it needs is had before its first byte, so that a graph is written
// whole or not at all.
void drawGraph(const TableView& t, const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& strays,
               std::vector<Arc>& arcs, Output& out) {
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
    out << "}" << eol;
}

}  // namespace

int drawTable(std::string_view pat, const std::string& file, Output& out) {
    return finished(out, [&] {
        std::string letters;
        std::vector<std::int32_t> cells, A;
        if (!had([&] { letters = distinctLetters(pat); })) return noMemory(file, forTable, out);
        if (!readTableFile(pat, file, cells, out)) return trouble;
        if (!had([&] { A = kmpAutomaton(pat, letters); })) return noMemory(file, forAutomaton, out);
        const TableView t{pat, letters, cells.data()};
        std::vector<std::int32_t> strays;
        std::vector<Arc> arcs;
        if (!had([&] {
                strays = straysOf(t);
                arcs.reserve(2 * letters.size());
            }))
            return noMemory(file, forDrawing, out);
        drawGraph(t, A, strays, arcs, out);
        return status::automaton;
    });
}
