// The textbook KMP automaton of a pattern, and a cheap test of a table against it.
//
// Entry [c][j] is the length of the longest prefix of pat that is a suffix of
// pat[0..j) followed by c. It is built with the restart state X: the state
// the automaton reaches on pat[1..j), which is shorter than j. On a mismatch
// at state j the text read so far ends like pat[1..j) + c, so column j is
// column X with the one entry for pat[j] advanced to j+1; X itself then moves
// on by pat[j]. Every column is one copy of an earlier one: letters x m work.
//
// Tables here are laid out as a TableView (table.h): row-major, one row of m
// states per distinct letter of the pattern.
#ifndef KMP_DFA_AUTOMATON_H
#define KMP_DFA_AUTOMATON_H

#include "table.h"

#include <cstdint>
#include <string_view>
#include <vector>

// kmpAutomaton: the automaton of pat over its distinct letters (ascending
// unsigned bytes, each once), in the layout of a TableView (letters x m
// entries). Throws std::bad_alloc when the table cannot be had.
std::vector<std::int32_t> kmpAutomaton(std::string_view pat, std::string_view letters);

// isKmpAutomaton: whether the table is exactly the automaton of its
// pattern. Linear, allocates nothing and writes nothing: while the entries
// agree, the table's own earlier columns are the restart columns, so it
// needs no second table.
bool isKmpAutomaton(const TableView& table);

#endif
