// tables: the program's own automaton of a pattern, for the tests that hold
// another part (--check, --dot, the modes, a session at scale) to it, where
// oracle.h's brute force is the automaton's own test.
#ifndef KMP_DFA_TESTS_TABLES_H
#define KMP_DFA_TESTS_TABLES_H

#include "automaton.h"

#include <cstdint>
#include <string>
#include <vector>

// automatonOf: the KMP automaton of pat over its distinct letters, row by
// row (kmpAutomaton).
inline std::vector<std::int32_t> automatonOf(const std::string& pat) { return kmpAutomaton(pat, distinctLetters(pat)); }

#endif
