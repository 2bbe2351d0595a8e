// class_modes: --check for a class: a class graded by roster into
// gradebook files, feedback files and a summary (--check with --roster,
// --csv, --feedback, --summary, --gradescope). A pattern drawn for each
// student (--exercise) is exercise_mode.h's.
//
// The options are the entry point's to parse (main.cpp); what they hold
// and what they may be given with is decided here, so that the parser
// only hands the words over.
#ifndef KMP_DFA_CLASS_MODES_H
#define KMP_DFA_CLASS_MODES_H

#include "forms.h"
#include "output.h"
#include "score.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// ClassOptions: --check's options for a class, as given: --roster FILE,
// --csv[=FORMAT], --summary, --gradescope, --prairielearn, --coderunner,
// --visibility V, --feedback DIR and --feedback-level N.
struct ClassOptions {
    std::string roster, feedback, level, visibility;
    bool csv = false, summary = false, gradescope = false, levelGiven = false;
    bool prairielearn = false, coderunner = false, visibilityGiven = false;
    // csvFormat: --csv's FORMAT, as given (moodle or canvas, for that
    // gradebook's import; classUsage checks it), none for the program's own
    // columns.
    std::optional<std::string> csvFormat;
    ScoreRule rule = ScoreRule::followThrough;  // --score-rule, --check's whether for a class or not
    // results: whether a results file for an autograder was asked for.
    bool results() const { return gradescope || prairielearn || coderunner; }
    // given: whether any of them was.
    bool given() const {
        return !roster.empty() || !feedback.empty() || levelGiven || csv || summary || results() || visibilityGiven;
    }
};

// classUsage: the usage error of --check given the options o, json and the
// operands (the PATTERN, then the FILEs), or empty. With a roster the
// PATTERN is optional (each row may give its own) and no FILE is taken.
std::string classUsage(const ClassOptions& o, bool json, const std::vector<std::string>& operands);

// checkClass: --check with the options o (json and form too), over the FILE
// operands or the roster's rows: a line (or JSON object, or CSV row) for
// each submission in order, with the roster's id; a row whose file does not
// exist gets a "missing" line. Flushes out. Returns, with a roster, 0 when
// every submission was read (whatever it holds, a table refused for its
// form too), 1 when one is missing or its row wrong, 2 when the run itself
// failed (the roster, the output, a feedback file) or a file there could
// not be read (a row unreadable, a read that failed); otherwise, --summary
// or not, checkTables's statuses. An id on more than one row is named in a
// line after the rows.
int checkClass(const ClassOptions& o, bool json, FormAsked form, const std::vector<std::string>& operands, Output& out);

#endif
