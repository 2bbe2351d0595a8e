// prairielearn: the results.json of PrairieLearn's external grader
// (--prairielearn), the tests of results.h in PrairieLearn's words.
#ifndef KMP_DFA_PRAIRIELEARN_H
#define KMP_DFA_PRAIRIELEARN_H

#include "marked.h"

#include <string>

// prairieLearnResults: PrairieLearn's external grader results.json for k
// at level: gradable, score from 0 to 1, message, output and tests with
// points and max_points; without its line end.
std::string prairieLearnResults(const Marked& k, int level);

#endif
