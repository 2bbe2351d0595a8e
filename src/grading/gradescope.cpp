// gradescope: one submission's results.json, as Gradescope's autograder
// reads it from /autograder/results/: the score in entries, the feedback
// file's text as the output every student sees, and a test for each row of
// the table, the letter's entries out of m; see gradescope.h.
//
// The row's points are its entries less its root mistakes (the score's
// rule, score.h; strictly, less its wrong entries), and what the score
// costs beyond them (a slip, states numbered from 1: one entry) comes off
// the row of the first entry that differs, so that the tests add up to
// the score. A table not read whole scores 0 in every
// row; one read in a form without rows is one test.
#include "gradescope.h"

#include "decimal.h"
#include "feedback.h"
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
    to += ",\"score\":" + decimal(t.score) + ",\"max_score\":" + decimal(t.max) + ",\"status\":\"" +
          (t.score == t.max ? "passed" : "failed") + "\",\"output\":";
    jsonName(to, t.output);
    to += ",\"visibility\":\"visible\"}";
}

// rowSaid: a row's output: its differing entries' lines (held in t), or
// at level 0 how many differ, or that it is right; no last line end.
std::string rowSaid(const Test& t, std::uint64_t differ, int level) {
    std::string said = t.output;
    if (differ == 0)
        said = "Every entry of this row is right.\n";
    else if (level == 0)
        said = decimal(differ) + " of its " + decimal(t.max) +
               (differ == 1 ? " entries differs.\n" : " entries differ.\n");
    said.pop_back();
    return said;
}

// addUpTo makes the tests' scores add up to points: what the score costs
// beyond the rows' entries (a slip, a convention: one entry) is taken from
// the rows from first on, and what they lost beyond the score given back.
void addUpTo(std::vector<Test>& tests, std::uint64_t points, std::size_t first) {
    std::uint64_t sum = 0;
    for (const Test& t : tests) sum += t.score;
    for (std::size_t n = 0; n < tests.size(); ++n) {
        Test& t = tests[(first + n) % tests.size()];
        const std::uint64_t take = std::min(t.score, sum > points ? sum - points : 0);
        const std::uint64_t give = std::min(t.max - t.score, sum < points ? points - sum : 0);
        t.score = t.score - take + give;
        sum = sum - take + give;
    }
}

// testsOf: the tests of k's table, a row each.
std::vector<Test> testsOf(const Marked& k, int level) {
    const Report* r = k.report();
    if (!r || r->result == TableResult::trouble || r->form != TableForm::dfa || r->letters.empty())
        return {{"the table", k.feedback.empty() ? std::string(k.result) : k.feedback, k.score.points, k.score.max}};
    const std::size_t m = r->entries() / r->letters.size();  // a row's entries: m, or m + 1 with a state for the match
    std::vector<Test> tests(r->letters.size());
    for (std::size_t row = 0; row < tests.size(); ++row) {
        Test& t = tests[row];
        t.name = "row " + letterShown(static_cast<unsigned char>(r->letters[row]));
        t.max = t.score = m;
    }
    // Each row loses what the rule takes for its entries: every wrong one
    // strictly, its root mistakes by follow-through.
    // A slip is one mistake, not each entry it moved.
    const bool slip = slipOf(*r).kind != SlipKind::none;
    std::vector<std::uint64_t> differ(tests.size());
    for (const ReportEntry& d : r->wrong) {
        ++differ[d.row];
        if ((k.rule == ScoreRule::strict || (d.root && !slip)) && tests[d.row].score > 0) --tests[d.row].score;
        if (level > 0) tests[d.row].output += entrySaid(k, d, level) + "\n";
    }
    addUpTo(tests, k.score.points, r->wrong.empty() ? 0 : r->wrong.front().row);
    for (std::size_t row = 0; row < tests.size(); ++row) tests[row].output = rowSaid(tests[row], differ[row], level);
    return tests;
}

}  // namespace

std::string gradescopeResults(const Marked& k, int level) {
    std::string to = "{\"score\":" + decimal(k.score.points) + ",\"output\":";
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
