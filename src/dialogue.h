// The console dialogue of kmp-dfa, on the streams it is handed.
#ifndef KMP_DFA_DIALOGUE_H
#define KMP_DFA_DIALOGUE_H

#include <iosfwd>

// Runs the whole session: banner, pattern, table entry, then one search per
// text word until input ends. Returns the process's exit status: 0 when the
// table was entered in full, 1 when it was not or memory ran out.
int dialogue(std::istream& in, std::ostream& out);

#endif
