// gradescope: the results.json of Gradescope's autograder (--gradescope),
// the tests of results.h in Gradescope's words.
#ifndef KMP_DFA_GRADESCOPE_H
#define KMP_DFA_GRADESCOPE_H

#include "marked.h"

#include <string>
#include <string_view>

// gradescopeVisibility: whether v is one of Gradescope's visibilities:
// visible, hidden, after_due_date or after_published.
bool gradescopeVisibility(std::string_view v);

// gradescopeResults: Gradescope's results.json for k at level: the score,
// the feedback as its output, and the tests, the whole and each test at
// visibility (one of Gradescope's); without its line end.
std::string gradescopeResults(const Marked& k, int level, const std::string& visibility);

#endif
