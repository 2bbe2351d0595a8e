// marked: a class's submission as its outputs word it (the lines, the CSV,
// the feedback files, the summary, Gradescope's results), taken once from
// --check's Report; see class_out.cpp.
#ifndef KMP_DFA_MARKED_H
#define KMP_DFA_MARKED_H

#include "class_modes.h"
#include "roster.h"
#include "score.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// Marked: a submission graded. The score and the root mistakes are taken
// from the core's score and roots over the Report, in one place (mark).
struct Marked {
    const Submission* s = nullptr;
    const FileCheck* check = nullptr;  // null when it was never opened: missing, or its row's trouble
    const char* result = "trouble";    // resultName's, or "missing"
    bool read = false;                 // whether the file was read (right, wrong or refused)
    Score score;
    ScoreRule rule = ScoreRule::followThrough;  // the rule score was given by
    std::vector<std::size_t> roots;             // the root mistakes, entry numbers ascending
    std::string line;                           // --check's line on it, the name included
    std::string feedback;                       // the line after "NAME: "
    // report: the Report, or null when the file was never opened.
    const Report* report() const { return check ? &check->report : nullptr; }
};

// scoreText: points / max in decimal, to four places, trailing zeros
// dropped: 1, 0.5, 0.9444.
std::string scoreText(const Score& s);

// entryName: entry e of a table over letters of m states, as a line names
// it: "b at 8".
std::string entryName(std::string_view letters, std::size_t m, std::size_t e);

// slipName: the slip of r as the JSON names it ("" for none): the fit of
// the values of a table not read whole, or the slip of one read whole.
std::string_view slipName(const Report& r);

// plainText appends s to to as a feedback file gives it: valid UTF-8 as it
// is, but a control character (C0, DEL, C1) and every byte outside valid
// UTF-8 as \xHH, each of its bytes.
void plainText(std::string& to, std::string_view s);

// entrySaid: differing entry d of k's table as a feedback file names it at
// level 1 to 3: "b at state 3", then at 2 why it is wrong without its
// value, at 3 its value, what it should be and why; " (a root mistake)"
// after it when some entries follow from the root mistakes.
std::string entrySaid(const Marked& k, const ReportEntry& d, int level);

// feedbackOf: the text of k's feedback file at level 0 to 3 (class_modes.h).
std::string feedbackOf(const Marked& k, int level);

// feedbackName: the file name of a submission's feedback, from its file's
// last component, its extension replaced by ".feedback.txt" (a control byte
// in it as _); used holds the names taken so far in the run, and a clash
// gets "-2", "-3" before the ending.
std::string feedbackName(const Submission& s, std::set<std::string>& used);

// ClassSummary: what a class's summary counts, one submission at a time
// (summary.cpp): results, scores in tenths, the wrong entries by pattern,
// letter and state, slips, conventions and refusals by kind.
class ClassSummary {
public:
    void add(const Marked& k);
    // write writes the summary after the lines: text, or with json one
    // object with "summary": true; unnamed are the files of the roster's
    // folder that no row names.
    void write(Output& out, bool json, const std::vector<std::string>& unnamed) const;

    struct Wrong {
        std::uint64_t count = 0;
        std::int32_t should = 0;
        std::string reason;
        std::map<std::int32_t, std::uint64_t> values;
    };
    // Place: a wrong entry's pattern (one of patterns), letter and state.
    using Place = std::tuple<const std::string*, unsigned char, std::size_t>;
    // PlaceOrder: places by pattern text, then letter, then state.
    struct PlaceOrder {
        bool operator()(const Place& a, const Place& b) const {
            const std::string &p = *std::get<0>(a), &q = *std::get<0>(b);
            if (&p != &q && p != q) return p < q;
            return std::tie(std::get<1>(a), std::get<2>(a)) < std::tie(std::get<1>(b), std::get<2>(b));
        }
    };
    using WrongMap = std::map<Place, Wrong, PlaceOrder>;

    ClassSummary() = default;
    ClassSummary(const ClassSummary&) = delete;  // its places point into its own patterns
    ClassSummary& operator=(const ClassSummary&) = delete;

private:
    std::uint64_t submissions = 0;
    std::map<std::string, std::uint64_t> results, slips, conventions, refusals;
    std::uint64_t tenths[11] = {};
    // Each pattern once, however many entries of its tables are wrong: the
    // memory is linear in the distinct wrong entries, not in their
    // patterns' lengths.
    std::set<std::string, std::less<>> patternsSeen;
    WrongMap wrong;
    // The summary as one JSON object, and as text, each with its line end.
    std::string jsonOf(const std::vector<std::string>& unnamed) const;
    std::string textOf(const std::vector<std::string>& unnamed) const;
};

// gradescopeResults: the results.json of Gradescope's autograder for k:
// the score, the feedback at level as its output, and a test for each
// letter's row (gradescope.cpp).
std::string gradescopeResults(const Marked& k, int level);

#endif
