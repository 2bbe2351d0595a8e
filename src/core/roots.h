// roots: which of a table's wrong entries are root mistakes, and which
// follow from them.
//
// A table is made by hand column by column, each column from the student's
// own earlier ones: column j copies the column of its restart state X and
// advances pat[j]'s entry to j + 1, and X moves on by pat[j]. So one wrong
// entry early changes the restart states read from it, and every column
// copied from a wrong one is wrong against the automaton, though each of
// its entries was copied right. The construction is followed over the
// student's own table T instead: their restart states X'(1) = 0 and
// X'(j+1) = T[pat[j]][X'(j)], and the entry each of their cells should then
// hold, E: column 0 holds 1 for pat[0] and 0 for the other letters; column
// j holds j + 1 for pat[j] and T[c][X'(j)] for every other letter c. An
// entry that differs from the automaton but is E follows from a root
// mistake; every other differing entry is a root mistake itself.
//
// A restart state counts while it is one the construction could reach: the
// value X'(j+1) is an entry at state X'(j), and an entry at state X is at
// most X + 1 in any table the construction makes, so X'(j+1) must lie in
// 0..X'(j) + 1 (and so below j + 1). A restart state outside that range,
// negative, past the states, or more than its value could give, ends the
// following: every differing entry from that column on is a root mistake.
//
// The table is laid out as a TableView (table.h); entries are numbered as
// there, row by row.
#ifndef KMP_DFA_ROOTS_H
#define KMP_DFA_ROOTS_H

#include "table.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Roots: the differing entries of a table split into root mistakes and the
// ones that follow from them.
struct Roots {
    std::uint64_t count = 0;         // the root mistakes
    std::uint64_t follow = 0;        // the differing entries that follow from them
    std::vector<std::size_t> roots;  // the first of the root mistakes (rootsOf's limit), as entry numbers, ascending
    // brokenAt: the first column whose restart state did not count (m when
    // every one did); from there on no entry follows. restart: the
    // student's restart state X'(j) of each column j below brokenAt (X'(0)
    // is 0 and copies nothing).
    std::size_t brokenAt = 0;
    std::vector<std::int32_t> restart;
};

// rootsOf: the roots of table against A, its pattern's automaton in the
// same layout (kmpAutomaton), the first listed root mistakes listed.
// Linear in the entries; holds the m restart states and the list. Throws
// std::bad_alloc when they cannot be had.
Roots rootsOf(const TableView& table, const std::vector<std::int32_t>& A, std::size_t listed = SIZE_MAX);

// isRootMistake: whether entry e of table, one that differs from the
// automaton, is a root mistake by r = rootsOf(table, ...), not one that
// follows.
bool isRootMistake(const TableView& table, const Roots& r, std::size_t e);

#endif
