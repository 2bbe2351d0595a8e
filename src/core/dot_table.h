// dot_table: a table handed in as a Graphviz drawing: the program's own
// --dot output, or the digraph a student writes (`0 -> 1 [label="a"]`).
//
// Every edge statement with a label is an edge on each of its letters: the
// label's letters split at commas (or blanks), a letter written 0xHH the
// byte HH, as --dot writes the bytes that are not printable ASCII. An edge
// drawn dashed and dark green is --dot's right value beside a wrong one, and
// not the table's. An edge with no label from a node that is no state (a
// point, or a node named start, init or "") marks the start state. Node
// and attribute statements, subgraphs, and the comments (//, /* */ and a
// line that starts with #) are read past. The edges become the table as
// transitions.h says.
#ifndef KMP_DFA_DOT_TABLE_H
#define KMP_DFA_DOT_TABLE_H

#include "transitions.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// looksLikeDot: whether text's first word opens a graph: digraph, graph or
// strict.
bool looksLikeDot(std::string_view text);

// readDotTable fills cells with the table of pat that the drawing text
// holds; nothing when text is no graph. On trouble the cells hold what
// they held.
std::optional<EdgesRead> readDotTable(std::string_view text, std::string_view pat, std::string_view letters,
                                      std::size_t m, std::vector<std::int32_t>& cells);

#endif
