// dot: a table drawn as a Graphviz digraph against the KMP automaton; see modes.h.
#include "automaton.h"
#include "modes.h"
#include "table_files.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int trouble = status::trouble;

// writeLetter writes byte c as a DOT string shows it: a printable ASCII
// byte as itself, " and \ escaped, any other byte as 0xHH, so that the
// graph stays ASCII whatever the pattern.
void writeLetter(unsigned char c, Output& out) {
    if (c >= 0x20 && c < 0x7f) {
        if (c == '"' || c == '\\') out << '\\';
        out << static_cast<char>(c);
        return;
    }
    constexpr char hex[] = "0123456789ABCDEF";
    out << "0x" << hex[c >> 4] << hex[c & 15];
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
// letters in order, with the match edge of the automaton (j to j + 1 on
// pat[j]) weighted so that the pattern's spine stays straight.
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
            writeLetter(static_cast<unsigned char>(t.letters[arcs[to].k]), out);
            isSpine |= arcs[to].k == spine && head.ink != Ink::wrong && head.to == static_cast<std::int32_t>(j + 1);
        }
        out << '"';
        if (head.ink == Ink::wrong) out << ", color=red, fontcolor=red";
        if (head.ink == Ink::automaton) out << ", style=dashed, color=darkgreen, fontcolor=darkgreen";
        if (isSpine) out << ", weight=10";
        out << "];" << eol;
        from = to;
    }
}

// drawGraph writes the digraph of table t against the automaton A.
void drawGraph(const TableView& t, const std::vector<std::int32_t>& A, Output& out) {
    const std::size_t m = t.m();
    out << "digraph kmp {" << eol << "  rankdir=LR;" << eol << "  label=\"";
    for (const char c : t.pat) writeLetter(static_cast<unsigned char>(c), out);
    out << ": edges to state 0 are left out but for wrong entries\";" << eol;
    out << "  node [shape=circle];" << eol;
    for (std::size_t j = 0; j < m; ++j) out << "  \"" << j << "\";" << eol;
    out << "  \"" << m << "\" [shape=doublecircle];" << eol;
    std::vector<std::int32_t> strays;
    for (std::size_t e = 0; e < t.entries(); ++e)
        if (t.cells[e] < 0 || static_cast<std::size_t>(t.cells[e]) > m) strays.push_back(t.cells[e]);
    std::sort(strays.begin(), strays.end());
    strays.erase(std::unique(strays.begin(), strays.end()), strays.end());
    for (const std::int32_t s : strays) out << "  \"" << s << "\" [shape=box, color=red, fontcolor=red];" << eol;
    std::vector<Arc> arcs;
    arcs.reserve(2 * t.letters.size());
    for (std::size_t j = 0; j < m; ++j) drawEdges(t, A, j, arcs, out);
    out << "}" << eol;
}

}  // namespace

int drawTable(std::string_view pat, const std::string& file, Output& out) {
    return finished(out, [&] {
        const std::string letters = distinctLetters(pat);
        std::vector<std::int32_t> cells, A;
        if (!had([&] { cells.assign(letters.size() * pat.size(), 0); })) return noMemory(file, forTable, out);
        if (!loadTable(file, cells, out)) return trouble;
        if (!had([&] { A = kmpAutomaton(pat, letters); })) return noMemory(file, forAutomaton, out);
        drawGraph({pat, letters, cells.data()}, A, out);
        return status::automaton;
    });
}

