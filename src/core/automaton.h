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

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// distinctLetters: the distinct bytes of pat, each once, in ascending
// unsigned order: the letters of its table, one row each.
std::string distinctLetters(std::string_view pat);

// letterRows: the row of every byte of uniqs (distinct bytes) in a table
// laid out over them; any other byte gets row 0.
std::array<std::size_t, 256> letterRows(std::string_view uniqs);

// kmpAutomaton: the automaton of pat over its distinct letters (ascending
// unsigned bytes, each once), in the layout of a TableView (letters x m
// entries). When restarts is given, it is set to the restart state X(j) of
// every column j, m of them: the state the automaton reaches on pat[1..j),
// which is the prefix function of pat at j-1; X(0) is 0, though column 0
// copies none. Throws std::bad_alloc when the tables cannot be had.
std::vector<std::int32_t> kmpAutomaton(std::string_view pat, std::string_view uniqs,
                                       std::vector<std::int32_t>* restarts = nullptr);

// isKmpAutomaton: whether the table is exactly the automaton of its
// pattern. Linear, allocates nothing and writes nothing: while the entries
// agree, the table's own earlier columns are the restart columns, so it
// needs no second table.
bool isKmpAutomaton(const TableView& table);

#endif
