// The verdict that closes a session: is the entered table the KMP automaton
// of its pattern, and if not, where does it differ and which text shows it?
#ifndef KMP_DFA_VERDICT_H
#define KMP_DFA_VERDICT_H

#include "console.h"
#include "table.h"

#include <cstdint>
#include <vector>

// Comparison: a table held against the KMP automaton of its pattern.
struct Comparison {
    // automaton: the table is the automaton, and nothing else is filled in.
    // found: text is the first, in letter order, of the shortest texts that
    // the two search differently. alike: no text tells them apart (the
    // states are only renumbered). gaveUp: the search for a text stopped at
    // its bounds.
    enum class Result { automaton, found, alike, gaveUp } result = Result::automaton;
    std::vector<std::int32_t> A;    // the automaton, in the table's layout
    std::uint64_t differing = 0;    // entries of the table that differ from A
    std::vector<std::size_t> text;  // letter numbers, when found
};

// compare: holds table against the automaton of its pattern. The search for
// a text always finishes when letters x m x m <= 2^22; beyond that it stops
// at 2^21 pairs of states or 2^24 steps (2^20 and 2^22 past 8192 states,
// where pairs are hashed). Texts are drawn from the pattern's letters only:
// any other letter sends both walks back to state 0 and so never tells them
// apart sooner. Throws std::bad_alloc when the memory for the comparison
// cannot be had. A correct table costs nothing beyond itself.
Comparison compare(const TableView& table);

// Outcome: what a search of a text reports: found (at offset) or not, after
// compares steps.
struct Outcome {
    bool found;
    std::int64_t offset, compares;
};

// searchLetters: the reference walk of text (letter numbers) over cells, a
// table in the layout of a TableView of m states.
Outcome searchLetters(const std::int32_t* cells, std::size_t m, const std::vector<std::size_t>& text);

// verdict: writes the verdict lines on table and returns 0 when it is the
// automaton, 1 otherwise. A differing table gets its differing entries (the
// first ten) with what each should be and, for states below 40, why, then
// the ending of its comparison. Throws std::bad_alloc, before writing
// anything, as compare does.
int verdict(const TableView& table, Output& out);

#endif
