// The console dialogue of kmp-dfa, on the input and output it is handed.
#ifndef KMP_DFA_DIALOGUE_H
#define KMP_DFA_DIALOGUE_H

#include <iosfwd>

class Input;

// Runs the whole session: banner, pattern, table entry, then one search per
// text word until input ends. Returns the process's exit status: 0 when the
// table was entered in full, 1 when it was not or memory ran out, 2 when
// input could not be read or output could not be written (the output's own
// error is then for the caller to report).
int dialogue(Input& in, std::ostream& out);

// The same dialogue on streams: an Input over in's buffer that flushes out
// before every read, as the program does on a terminal.
int dialogue(std::istream& in, std::ostream& out);

#endif
