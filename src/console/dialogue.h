// dialogue: the console session of kmp-dfa, on the input and output it is handed.
#ifndef KMP_DFA_DIALOGUE_H
#define KMP_DFA_DIALOGUE_H

#include "input.h"
#include "output.h"

// dialogue runs the whole session: banner, pattern, table entry, then one
// search per text word until input ends, and then the verdict on the table;
// everything written is flushed before it returns. Returns the process's
// exit status: 0 when the table is the pattern's KMP automaton, 1 when it
// differs; 2 when it was not entered in full, memory ran out, the pattern is
// too long for 32-bit states, input could not be read or output could not
// be written (out.error() then says why, for the caller to report).
int dialogue(Input& in, Output& out);

#endif
