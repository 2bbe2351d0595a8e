// The verdict that closes a session: is the entered table the KMP automaton
// of its pattern?
#ifndef KMP_DFA_VERDICT_H
#define KMP_DFA_VERDICT_H

#include <cstdint>
#include <iosfwd>
#include <string_view>

// verdict: writes the verdict lines for the table cells of pat (the layout of
// automaton.h, uniqs = KMP::getDistinct(pat)); returns 0 when the matrix is
// the automaton, 1 otherwise. A differing table gets its differing entries
// (the first ten), then the first text in letter order among the shortest
// ones that the two search differently, or word that none exists (the states
// are only renumbered), or that the search gave up: it always finds the text
// when letters x m x m <= 2^22, and beyond that stops at 2^21 pairs of states
// or 2^24 steps (2^20 and 2^22 past 8192 states, where pairs are hashed).
// Texts are drawn from the pattern's letters only; any other letter sends
// both walks back to state 0 and so never tells them apart sooner. Throws
// std::bad_alloc, before writing anything, when memory for the comparison
// cannot be had.
int verdict(std::string_view pat, std::string_view uniqs, const std::int32_t* cells, std::ostream& out);

#endif
