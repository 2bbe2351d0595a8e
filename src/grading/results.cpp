// results: a submission's tests, score and text for an autograder, decided
// once for every platform's writer; see results.h.
#include "results.h"

#include "decimal.h"
#include "feedback.h"
#include "form_report.h"
#include "shown.h"
#include "verdict.h"

#include <algorithm>

namespace {

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return decimal(n) + " " + (n == 1 ? one : many);
}

bool missing(const Marked& k) { return std::string_view(k.result) == "missing"; }

// readWhole: k's Report when its table was read whole, or null.
const Report* readWhole(const Marked& k) {
    const Report* r = k.report();
    return r && r->result != TableResult::trouble && !missing(k) ? r : nullptr;
}

// messageOf: the result in one line, as level 0 says it.
std::string messageOf(const Marked& k) {
    if (missing(k)) return "No file was handed in.";
    const Report* r = readWhole(k);
    if (!r) return "The table could not be read: " + k.feedback.substr(k.feedback.rfind("** ", 0) == 0 ? 3 : 0);
    const std::string read = r->fromOne ? ", its states read as numbered from 1." : ".";
    if (r->result == TableResult::automaton) return "Every entry of the table is right" + read;
    if (r->mended)
        return std::string("The table is not right: it has one value ") +
               (slipOf(*r).kind == SlipKind::oneTooMany ? "too many." : "too few.");
    return "The table is not right: " + decimal(r->differing) + " of its " + plural(r->entries(), "entry", "entries") +
           (r->differing == 1 ? " differs" : " differ") + (r->zeros ? "; it is a table of zeros." : read);
}

// costOf: why the score takes more from a table than its entries' own
// losses: the one cause that explains it (a slip, a renumbering, states
// numbered from 1), each the one mistake of its table.
std::string costOf(const Marked& k) {
    const Report& r = *k.report();
    if (r.zeros) return "a table of zeros is no work, and scores nothing";
    if (k.score.by == ScoreCase::spineWrong)
        return "with every entry on the pattern's next letter wrong, the construction never began, and the table "
               "gets the strict score";
    if (r.mended)
        return std::string(slipOf(r).kind == SlipKind::oneTooMany ? "one value too many" : "one value missing") +
               " at " + entryNamed(r.letters, r.entries() / r.letters.size(), r.fit.at) +
               ", graded as mended, which costs one entry";
    if (r.fromOne) return "the states were read as numbered from 1, which costs one entry";
    switch (r.explainedBy) {
    case Report::Cause::slip:
    case Report::Cause::none:
        break;
    case Report::Cause::renumbering:
        return "the states are renumbered (" + renumberingSaid(r) + "), one mistake, which costs one entry";
    case Report::Cause::convention:
        return "the table was read by a convention, which costs one entry";
    }
    if (slipOf(r).kind != SlipKind::none) return "one typing slip explains the table, which costs one entry";
    return "the score's rule";
}

// tableTest: the one test of a table: the message at level 0, or for a
// failure form read whole its entries at the level.
ResultsTest tableTest(const Marked& k, int level, const std::string& message) {
    ResultsTest t{"the table", k.score.points, k.score.max, false, message};
    const Report* r = readWhole(k);
    t.passed = r && r->result == TableResult::automaton && t.points == t.max;
    if (!r || level == 0 || !isFailureForm(r->form) || r->formCheck.right()) return t;
    if (level == 3) {
        t.output = formLineSaid(*r);
        return t;
    }
    t.output += level == 1 ? "\nThe entries that differ:" : "\nThe entries that differ, as typed, each wrong:";
    for (const FormEntry& e : r->formCheck.differing) {
        t.output += "\n  " + formEntryName(r->form, e.at);
        if (level == 2) t.output += " is " + decimal(e.value);
    }
    return t;
}

// addUpTo makes the tests' points add up to points: what the score costs
// beyond the rows' entries is taken from the rows from first on (taken
// counts it for each), and what they lost beyond the score given back.
void addUpTo(std::vector<ResultsTest>& tests, std::vector<std::uint64_t>& taken, std::uint64_t points,
             std::size_t first) {
    std::uint64_t sum = 0;
    for (const ResultsTest& t : tests) sum += t.points;
    for (std::size_t n = 0; n < tests.size(); ++n) {
        const std::size_t row = (first + n) % tests.size();
        ResultsTest& t = tests[row];
        const std::uint64_t take = std::min(t.points, sum > points ? sum - points : 0);
        const std::uint64_t give = std::min(t.max - t.points, sum < points ? points - sum : 0);
        t.points = t.points - take + give;
        taken[row] += take;
        sum = sum - take + give;
    }
}

// rowTests: a test for each row of k's table, read whole as a DFA (with a
// state for the match or not), at level 1 to 3; empty when its score does
// not share out over the rows.
std::vector<ResultsTest> rowTests(const Marked& k, int level) {
    const Report* r = readWhole(k);
    if (!r || (r->form != TableForm::dfa && r->form != TableForm::dfaMatch) || r->letters.empty() ||
        k.score.max % r->letters.size() != 0)
        return {};
    const std::uint64_t each = k.score.max / r->letters.size();
    std::vector<ResultsTest> tests(r->letters.size());
    std::vector<std::uint64_t> differ(tests.size()), taken(tests.size());
    std::vector<std::string> lines(tests.size());
    for (std::size_t row = 0; row < tests.size(); ++row) {
        ResultsTest& t = tests[row];
        t.name = "row " + letterShown(static_cast<unsigned char>(r->letters[row]));
        t.max = t.points = each;
    }
    // Each row loses what the rule takes for its entries: every wrong one
    // strictly, its root mistakes by follow-through. A cause that explains
    // the table (a slip, a renumbering) is one mistake, not each entry it
    // moved, and its entries are no roots.
    // Which of these the score took is its own case, never worked out again.
    const bool everyEntry = k.score.by == ScoreCase::strict || k.score.by == ScoreCase::spineWrong;
    const bool roots = k.score.by == ScoreCase::roots;
    for (const ReportEntry& d : r->wrong) {
        ++differ[d.row];
        ResultsTest& t = tests[d.row];
        if ((everyEntry || (d.root && roots)) && t.points > 0) --t.points;
        lines[d.row] += "\n" + entrySaid(k, d, level);
    }
    // The cost falls on the row where the table first differs, or for a
    // table mended of a value too few or too many, where that value is.
    const std::size_t columns = r->entries() / r->letters.size();
    const std::size_t first = r->mended          ? std::min(r->fit.at / columns, tests.size() - 1)
                              : r->wrong.empty() ? 0
                                                 : r->wrong.front().row;
    addUpTo(tests, taken, k.score.points, first);
    for (std::size_t row = 0; row < tests.size(); ++row) {
        ResultsTest& t = tests[row];
        t.passed = differ[row] == 0 && t.points == t.max;
        t.output = differ[row] == 0 ? "Every entry of this row is right." : "The entries of this row that differ:";
        t.output += lines[row];
        if (taken[row] > 0)
            t.output += "\nThis row carries " + plural(taken[row], "entry", "entries") +
                        " of the score's cost: " + costOf(k) + ".";
    }
    return tests;
}

}  // namespace

Results resultsOf(const Marked& k, int level) {
    Results res;
    res.score = k.score;
    res.gradable = readWhole(k) != nullptr;
    res.message = messageOf(k);
    res.feedback = feedbackOf(k, level);
    if (level > 0) res.tests = rowTests(k, level);
    if (res.tests.empty()) res.tests.push_back(tableTest(k, level, res.message));
    return res;
}
