// gradescope: the results.json of Gradescope's autograder (--gradescope).
#ifndef KMP_DFA_GRADESCOPE_H
#define KMP_DFA_GRADESCOPE_H

#include "marked.h"

#include <string>

// gradescopeResults: the results.json of Gradescope's autograder for k:
// the score, the feedback at level as its output, and a test for each
// letter's row.
std::string gradescopeResults(const Marked& k, int level);

#endif
