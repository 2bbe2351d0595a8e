// gradescope: one submission's results.json, as Gradescope's autograder
// reads it from /autograder/results/: the score in entries, the feedback
// file's text as the output, and the tests of results.h, each with its
// score, max_score and status, the whole and each test at the visibility
// asked.
#include "gradescope.h"

#include "decimal.h"
#include "json.h"
#include "results.h"

bool gradescopeVisibility(std::string_view v) {
    return v == "visible" || v == "hidden" || v == "after_due_date" || v == "after_published";
}

std::string gradescopeResults(const Marked& k, int level, const std::string& visibility) {
    const Results res = resultsOf(k, level);
    std::string to = "{\"score\":" + decimal(res.score.points) + ",\"output\":";
    jsonName(to, res.feedback);
    to += ",\"visibility\":";
    jsonName(to, visibility);
    to += ",\"stdout_visibility\":\"hidden\",\"tests\":";
    appendJsonTests(to, res.tests, [&](std::string& test, const ResultsTest& t) {
        test += ",\"score\":" + decimal(t.points) + ",\"max_score\":" + decimal(t.max) + ",\"status\":\"" +
                (t.passed ? "passed" : "failed") + "\",\"visibility\":";
        jsonName(test, visibility);
    });
    return to + '}';
}
