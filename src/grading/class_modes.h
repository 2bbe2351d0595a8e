// class_modes: the command line's forms for an instructor: a pattern drawn
// for each student (--exercise), and a class graded by roster into
// gradebook files, feedback files and a summary (--check with --roster,
// --csv, --feedback, --summary, --gradescope).
//
// The options are the entry point's to parse (main.cpp); what they hold
// and what they may be given with is decided here, so that the parser
// only hands the words over.
#ifndef KMP_DFA_CLASS_MODES_H
#define KMP_DFA_CLASS_MODES_H

#include "check.h"
#include "exercise.h"
#include "modes.h"
#include "output.h"
#include "report.h"

#include <cstddef>
#include <string>
#include <vector>

// ExerciseOptions: --exercise's SEED, and its --letters K and --length N,
// as given.
struct ExerciseOptions {
    std::string seed;
    std::string letters, length;  // empty: the default
};

// exerciseUsage: the usage error of --exercise given o, or empty: an empty
// SEED, or what exerciseTrouble says of K and N.
std::string exerciseUsage(const ExerciseOptions& o);

// printExercises reads ids from standard input, one a line (blanks at its
// ends and a CR before its line end dropped, empty lines skipped), and
// writes the roster of their patterns drawn under o.seed (drawPattern): the
// header "id,pattern", then "ID,PATTERN" for each id in order, the id as
// csvField writes it, each line ended by LF. Standard input that is
// standard output is the caller's to refuse. Flushes out. Returns 0, or 2
// when standard input could not be read (its "** cannot read standard
// input: " line at the end) or out failed.
int printExercises(const ExerciseOptions& o, Output& out);

// ClassOptions: --check's options for a class, as given: --roster FILE,
// --csv, --summary, --gradescope, --feedback DIR and --feedback-level N.
struct ClassOptions {
    std::string roster, feedback, level;
    bool csv = false, summary = false, gradescope = false, levelGiven = false;
    ScoreRule rule = ScoreRule::followThrough;  // --score-rule, --check's whether for a class or not
    // given: whether any of them was.
    bool given() const { return !roster.empty() || !feedback.empty() || levelGiven || csv || summary || gradescope; }
};

// classUsage: the usage error of --check given the options o, json and the
// operands (the PATTERN, then the FILEs), or empty. With a roster the
// PATTERN is optional (each row may give its own) and no FILE is taken.
std::string classUsage(const ClassOptions& o, bool json, const std::vector<std::string>& operands);

// checkClass: --check with the options o (json and form too), over the FILE
// operands or the roster's rows: a line (or JSON object, or CSV row) for
// each submission in order, with the roster's id; a row whose file does not
// exist gets a "missing" line. Flushes out. Returns, with a roster or
// --summary, 0 when every submission was read (whatever it holds, a table
// refused for its form too), 1 when one could not be (missing, unreadable,
// or its row wrong), 2 when the run itself failed (the roster, the output);
// otherwise checkTables's statuses.
int checkClass(const ClassOptions& o, bool json, FormAsked form, const std::vector<std::string>& operands, Output& out);

#endif
