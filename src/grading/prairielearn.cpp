// prairielearn: one submission's results.json, as PrairieLearn's external
// grader reads it from /grade/results/: whether it could be graded, the
// score as a fraction from 0 to 1, the result in a line as the message, the
// feedback file's text as the output, and the tests of results.h, each
// with points and max_points in entries.
#include "prairielearn.h"

#include "decimal.h"
#include "json.h"
#include "results.h"

std::string prairieLearnResults(const Marked& k, int level) {
    const Results res = resultsOf(k, level);
    std::string to = std::string("{\"gradable\":") + (res.gradable ? "true" : "false") + ",\"score\":";
    jsonNumber(to, res.score.value());
    to += ",\"message\":";
    jsonName(to, res.message);
    to += ",\"output\":";
    jsonName(to, res.feedback);
    to += ",\"tests\":";
    appendJsonTests(to, res.tests, [](std::string& test, const ResultsTest& t) {
        test += ",\"points\":" + decimal(t.points) + ",\"max_points\":" + decimal(t.max) + ",\"message\":\"" +
                (t.passed ? "passed" : "failed") + '"';
    });
    return to + '}';
}
