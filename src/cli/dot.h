// dot: --dot, a table drawn as a Graphviz digraph against the KMP automaton.
#ifndef KMP_DFA_DOT_H
#define KMP_DFA_DOT_H

#include "forms.h"
#include "output.h"

#include <string>
#include <string_view>

// drawTable: the table in file (as for checkTables) as a Graphviz digraph,
// with every entry that differs from the KMP automaton of pat drawn red and
// the automaton's entry beside it dashed green. Flushes out. Returns 0 when
// it is drawn, 2 on trouble with the file (its "NAME: ** " line instead of
// the graph), memory or out.
//
// With a failure form, the DFA its failure links give is drawn, and the
// links themselves as dashed grey edges; links that do not go to earlier
// states give no DFA, which is the file's trouble.
int drawTable(std::string_view pat, const std::string& file, Output& out, FormAsked form = {});

#endif
