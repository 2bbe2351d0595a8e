// edges: a table's edges against the KMP automaton, grouped once for --dot and the page.
//
// Out of state j, entry k of the table is an arc to its value on letter k.
// A right entry (the automaton's own value) is drawn plainly, and left out
// when it goes to state 0, as most do; a wrong entry is drawn in the
// wrong ink with the automaton's entry beside it in the automaton's ink,
// both whatever their target. The arcs of one state with one ink and one
// target are one edge, labelled with their letters in order, and a state's
// edges come in the order of ink, then target. The match edge (j to j + 1
// on the pattern's letter at j, the table's or the automaton's) is the
// spine that the states stand on in order. A target outside the states
// 0..m is a stray, drawn as a box of its own.
#ifndef KMP_DFA_EDGES_H
#define KMP_DFA_EDGES_H

#include "table.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Ink: how an edge is drawn, in the order of a state's edges: a right
// entry, a wrong one, and the automaton's entry where the table's is wrong.
enum class Ink { right, wrong, automaton };

// Arc: one entry as drawn: its ink, its target and its letter's row.
struct Arc {
    Ink ink;
    std::int32_t to;
    std::size_t k;
};

// arcsOut fills arcs with the arcs out of state j of table t drawn against
// A (the automaton's cells, laid out as t's), in edge order: by ink, then
// target, then letter, so that an edge is a run of arcs (edgeEnd). arcs is
// cleared first; with room for 2 x letters reserved, nothing is allocated.
void arcsOut(const TableView& t, const std::int32_t* A, std::size_t j, std::vector<Arc>& arcs);

// edgeEnd: the end of the edge that starts at arcs[from]: the first arc
// after it of another ink or target, or arcs.size().
std::size_t edgeEnd(const std::vector<Arc>& arcs, std::size_t from);

// isSpine: whether the edge arcs[from, to) out of state j of t is the
// match edge: not wrong, to j + 1, on the pattern's letter at j.
bool isSpine(const TableView& t, const std::vector<Arc>& arcs, std::size_t j, std::size_t from, std::size_t to);

// straysOf: the targets in table t outside the states 0 to m, ascending,
// each once. Allocates once, the result's exact size.
std::vector<std::int32_t> straysOf(const TableView& t);

#endif
