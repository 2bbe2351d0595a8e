// modes: the command line's options, what the parser and the help know of
// each, the patterns the modes take, the automaton printed as a table, the
// help and the version. --check is check.h's, --dot dot.h's, and the
// instructor's modes are grading's (class_modes.h, exercise_mode.h). A
// "form" is only ever a table's (forms.h): an option is described by its
// OptionSpec.
//
// Every line a mode writes goes to standard output, and the mode returns
// the process's exit status; arguments are the entry point's to parse.
#ifndef KMP_DFA_MODES_H
#define KMP_DFA_MODES_H

#include "forms.h"
#include "output.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Option: every option of the command line. Each of the program's modes is
// one, but the dialogue, which is none: check to version, and exercise. The
// others modify a mode, which OptionSpec::modifies names: json (--check's
// lines as JSON), scoreRule (the rule its scores are given by),
// form (a table's form, for the modes that take one), letters and length
// (--exercise's, exercise_mode.h), and roster to feedbackLevel (--check's
// for a class, gradescope to visibility among them).
enum class Option {
    dialogue,
    check,
    automaton,
    dot,
    jff,
    help,
    version,
    json,
    scoreRule,
    form,
    exercise,
    letters,
    length,
    roster,
    csv,
    summary,
    gradescope,
    prairielearn,
    coderunner,
    visibility,
    feedback,
    feedbackLevel
};

// OptionSpec: what the parser and the help know of an option: its name, the
// operands it takes (as the usage shows them, how many at most, whether a
// PATTERN is needed), what a surplus operand is told, and its help line
// (wrapped, its later lines indented to the help's column). An option that
// modifies a mode names it in modifies, goes before that mode's PATTERN,
// and is shown in its usage line.
struct OptionSpec {
    Option mode;
    const char* name;
    const char* operands;
    std::size_t most;
    bool pattern;
    const char* tooMany;  // empty: "--NAME takes no argument"
    const char* help;
    Option modifies = Option::dialogue;  // the dialogue: none
    const char* value = nullptr;         // the value's name, for an option that takes one
    Option alsoModifies[2] = {Option::dialogue, Option::dialogue};
    bool valueOptional = false;  // the value may be left out, and is given as --NAME=VALUE
};

// modifiesMode: whether option f modifies mode.
bool modifiesMode(const OptionSpec& f, Option mode);

// formAsked: the --form value name as a FormAsked: a form's name
// (formName) or "auto"; none for any other.
std::optional<FormAsked> formAsked(std::string_view name);

// formNames: the values --form takes, as its usage error lists them.
std::string formNames();

// optionSpecs: every mode but the dialogue, in the order the help lists
// them, and the options that modify one.
extern const OptionSpec optionSpecs[21];

// specOf: option mode's row of optionSpecs, or null for the dialogue.
const OptionSpec* specOf(Option mode);

// patternTrouble: why pat cannot be a PATTERN argument, as the line of a
// usage error, or empty when it can: a pattern is one word of the dialogue,
// so it is not empty, holds no whitespace, and fits the 32-bit states.
std::string patternTrouble(std::string_view pat);

// printAutomaton: the KMP automaton of pat as the dialogue takes its
// values: one line per distinct letter, ascending, the m values separated
// by one blank; in another form (forms.h), its table in that form: the
// DFA with a state for the match as rows of m + 1 values, a failure form
// as one line of its m values. Flushes out. Returns 0, or 2 when memory
// ran out (said on a "** " line) or out failed.
int printAutomaton(std::string_view pat, Output& out, TableForm form = TableForm::dfa);

// printHelp: the short usage. Flushes out; returns 0, or 2 when out failed.
int printHelp(Output& out);

// printVersion: "kmp-dfa VERSION", the project's version. Flushes out;
// returns 0, or 2 when out failed.
int printVersion(Output& out);

#endif
