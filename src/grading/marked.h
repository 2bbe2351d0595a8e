// marked: a class's submission as its outputs word it (the lines, the CSV,
// the feedback files, the summary, Gradescope's results), taken once from
// --check's Report.
#ifndef KMP_DFA_MARKED_H
#define KMP_DFA_MARKED_H

#include "check.h"
#include "report.h"
#include "roster.h"
#include "score.h"

#include <cstddef>
#include <string>
#include <string_view>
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

// mark grades submission s with checker (with json, its line is the JSON
// object) and takes what the class's outputs say of it. The score and the
// root mistakes are the Report's.
Marked mark(const Submission& s, FileChecker& checker, bool json, ScoreRule rule);

// scoreText: points / max in decimal, to four places, trailing zeros
// dropped: 1, 0.5, 0.9444.
std::string scoreText(const Score& s);

#endif
