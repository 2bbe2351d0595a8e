// coderunner: the JSON a CodeRunner question's combinator template grader
// prints for one submission: the fraction of the marks from 0 to 1, the
// feedback file's text as prologuehtml (HTML-escaped, in a pre element, so
// that no byte of a student's file is taken for markup), and testresults,
// CodeRunner's table: a header row, then a row per test of results.h led
// by its iscorrect, its name, its mark and its output, the last three
// plain text (columnformats "%s", which CodeRunner escapes itself).
#include "coderunner.h"

#include "decimal.h"
#include "json.h"
#include "results.h"

namespace {

// escapedHtml: s with &, <, >, " and ' as their character references.
std::string escapedHtml(std::string_view s) {
    std::string to;
    for (const char c : s) {
        switch (c) {
        case '&':
            to += "&amp;";
            break;
        case '<':
            to += "&lt;";
            break;
        case '>':
            to += "&gt;";
            break;
        case '"':
            to += "&quot;";
            break;
        case '\'':
            to += "&#39;";
            break;
        default:
            to += c;
        }
    }
    return to;
}

}  // namespace

std::string codeRunnerResults(const Marked& k, int level) {
    const Results res = resultsOf(k, level);
    std::string to = "{\"fraction\":";
    jsonNumber(to, res.score.value());
    to += ",\"prologuehtml\":";
    jsonName(to, "<pre>" + escapedHtml(res.feedback) + "</pre>");
    to += ",\"testresults\":[[\"iscorrect\",\"Test\",\"Mark\",\"Result\"]";
    for (const ResultsTest& t : res.tests) {
        to += std::string(",[") + (t.passed ? "true" : "false") + ",";
        jsonName(to, t.name);
        to += ",\"" + decimal(t.points) + " of " + decimal(t.max) + "\",";
        jsonName(to, t.output);
        to += ']';
    }
    return to + "],\"columnformats\":[\"%s\",\"%s\",\"%s\"],\"showoutputonly\":false}";
}
