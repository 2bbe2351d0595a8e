// jff: --jff, a table written as JFLAP's .jff file (jflap.h), to open and
// run in JFLAP.
#ifndef KMP_DFA_JFF_H
#define KMP_DFA_JFF_H

#include "output.h"

#include <string>
#include <string_view>

// writeJff writes the KMP automaton of pat as a .jff file, or, with file
// (not empty; "-" is standard input), the table in it as checkTables reads
// it, its wrong entries named in their states' labels. Flushes out. Returns
// 0 when it is written, 2 on trouble with the file (its "NAME: ** " line
// instead), memory or out.
int writeJff(std::string_view pat, const std::string& file, Output& out);

#endif
