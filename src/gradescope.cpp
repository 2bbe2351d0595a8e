// gradescope: one submission's results.json, as Gradescope's autograder
// reads it from /autograder/results/: the score in entries, the feedback
// file's text as the output every student sees, and a test for each row of
// the table, the letter's entries out of m; see marked.h.
//
// The row's points are its entries less its root mistakes (the score's
// rule, score.h), and for a table that one slip explains less the one
// entry the slip costs, in the row of the first entry it changed, so that
// the tests add up to the score. A table not read whole scores 0 in every
// row; one read in a form without rows is one test.
#include "json.h"
#include "marked.h"
#include "shown.h"

#include <algorithm>

namespace {

struct Test {
    std::string name, output;
    std::uint64_t score = 0, max = 0;
};

void appendTest(std::string& to, const Test& t) {
    to += "{\"name\":";
    jsonName(to, t.name);
    to += ",\"score\":" + std::to_string(t.score) + ",\"max_score\":" + std::to_string(t.max) + ",\"status\":\"" +
          (t.score == t.max ? "passed" : "failed") + "\",\"output\":";
    jsonName(to, t.output);
    to += ",\"visibility\":\"visible\"}";
}

// testsOf: the tests of k's table, a row each.
std::vector<Test> testsOf(const Marked& k, int level) {
    const Report* r = k.report();
    if (!r || r->result == TableResult::trouble || r->form != TableForm::dfa || r->letters.empty())
        return {{"the table", k.feedback.empty() ? std::string(k.result) : k.feedback, k.score.points, k.score.max}};
    const std::size_t m = r->m();
    std::vector<Test> tests(r->letters.size());
    for (std::size_t row = 0; row < tests.size(); ++row) {
        Test& t = tests[row];
        t.name = "row " + letterShown(static_cast<unsigned char>(r->letters[row]));
        t.max = t.score = m;
    }
    const bool slip = r->slip.kind != Slip::Kind::none;
    std::vector<std::uint64_t> differ(tests.size());
    for (const ReportEntry& d : r->wrong) {
        ++differ[d.row];
        if (level > 0) tests[d.row].output += entrySaid(k, d, level) + "\n";
    }
    for (const std::size_t e : k.roots)
        if (!slip) --tests[e / m].score;
    if (slip && !r->wrong.empty()) --tests[r->wrong.front().row].score;
    for (std::size_t row = 0; row < tests.size(); ++row) {
        Test& t = tests[row];
        if (differ[row] == 0)
            t.output = "Every entry of this row is right.\n";
        else if (level == 0)
            t.output = std::to_string(differ[row]) + " of its " + std::to_string(m) +
                       (differ[row] == 1 ? " entries differs.\n" : " entries differ.\n");
        t.output.pop_back();
    }
    return tests;
}

}  // namespace

std::string gradescopeResults(const Marked& k, int level) {
    std::string to = "{\"score\":" + std::to_string(k.score.points) + ",\"output\":";
    jsonName(to, feedbackOf(k, level));
    to += ",\"visibility\":\"visible\",\"stdout_visibility\":\"hidden\",\"tests\":[";
    const char* between = "";
    for (const Test& t : testsOf(k, level)) {
        to += between;
        appendTest(to, t);
        between = ",";
    }
    to += "]}";
    return to;
}
