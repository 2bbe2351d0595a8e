// The console dialogue of kmp-dfa, on the streams it is handed.
#ifndef KMP_DFA_DIALOGUE_H
#define KMP_DFA_DIALOGUE_H

#include <iosfwd>

// Runs the whole session: banner, pattern, table entry, then one search per
// text word until input ends, and then the verdict on the table. Returns the
// process's exit status: 0 when the table is the pattern's KMP automaton, 1
// when it differs, 2 when it was not entered in full, memory ran out or the
// pattern is too long for 32-bit states.
int dialogue(std::istream& in, std::ostream& out);

#endif
