// results: what an autograder's results say of one submission, decided once
// from its Marked at a feedback level, for the writers of each platform's
// format to word: Gradescope's results.json (gradescope.h), PrairieLearn's
// external grader results.json (prairielearn.h) and a CodeRunner template
// grader's JSON (coderunner.h).
//
// Every format has a score, a text for the student and a list of tests. The
// score is the class's (the Report's, by its rule); the text is the
// feedback file's at the level; the tests are the table's rows, each the
// letter's entries, when the table was read whole as a DFA and the level
// says which entries differ (1 and up). At level 0, or for a table in
// another form or not read whole, there is one test, the table, so that a
// test never says more than the level gives away: at level 0 only whether
// the table is right and how many entries differ; below 3 never the value
// an entry should hold.
//
// A row's points are its entries less its root mistakes (the score's rule,
// score.h; strictly, less its wrong entries), and what the score costs
// beyond them (a slip, states numbered from 1: one entry) comes off the row
// of the first entry that differs, the row's output saying so, so that the
// tests add up to the score. A row passes when every entry in it is right
// and it lost nothing.
#ifndef KMP_DFA_RESULTS_H
#define KMP_DFA_RESULTS_H

#include "json.h"
#include "marked.h"

#include <cstdint>
#include <string>
#include <vector>

// ResultsTest: one test of a results file: its name ("row a", or "the
// table"), its points of max (in entries), whether it passed, and what it
// says, its lines without a last line end.
struct ResultsTest {
    std::string name;
    std::uint64_t points = 0, max = 0;
    bool passed = false;
    std::string output;
};

// Results: a submission's results: the score, whether it could be graded
// (false for a table not read whole, a file missing, a roster row in
// trouble), a one-line message of the result at level 0's detail, the
// feedback file's text at the level, and the tests, whose points add up to
// the score's.
struct Results {
    Score score;
    bool gradable = false;
    std::string message, feedback;
    std::vector<ResultsTest> tests;
};

// resultsOf: the results of k at feedback level 0 to 3.
Results resultsOf(const Marked& k, int level);

// appendJsonTests appends tests as a JSON array of objects, each its name
// and output, then the members fields(to, test) appends, each led by a
// comma: the format's own words for its points.
template <class Fields>
void appendJsonTests(std::string& to, const std::vector<ResultsTest>& tests, Fields fields) {
    to += '[';
    for (const ResultsTest& t : tests) {
        to += &t == tests.data() ? "{\"name\":" : ",{\"name\":";
        jsonName(to, t.name);
        to += ",\"output\":";
        jsonName(to, t.output);
        fields(to, t);
        to += '}';
    }
    to += ']';
}

#endif
