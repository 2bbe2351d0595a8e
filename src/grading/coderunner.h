// coderunner: the JSON a CodeRunner combinator template grader prints
// (--coderunner), the tests of results.h in CodeRunner's words.
#ifndef KMP_DFA_CODERUNNER_H
#define KMP_DFA_CODERUNNER_H

#include "marked.h"

#include <string>

// codeRunnerResults: the JSON a CodeRunner combinator template grader
// prints for k at level: fraction from 0 to 1, the feedback as
// prologuehtml (escaped, in a pre element) and testresults, a header row
// then a row per test led by iscorrect; without its line end.
std::string codeRunnerResults(const Marked& k, int level);

#endif
