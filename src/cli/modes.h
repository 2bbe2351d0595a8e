// modes: the command-line forms beside the dialogue: tables in files checked
// against the KMP automaton, the automaton printed as a table, a table drawn
// as a Graphviz digraph, the help and the version.
//
// A table file holds a table's values only, read exactly as the dialogue
// reads them (Input::readValue), row by row, one row of m values per distinct
// letter of the pattern. It must hold exactly letters x m of them and nothing
// else: a count off by one, a word after the last value or a value beyond 32
// bits is that file's trouble, said on its own line, and never searched. So
// every line a mode writes goes to standard output, and the mode returns the
// process's exit status; arguments are the entry point's to parse.
#ifndef KMP_DFA_MODES_H
#define KMP_DFA_MODES_H

#include "forms.h"
#include "input.h"
#include "output.h"
#include "score.h"
#include "table_reader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Option: every option of the command line. Each of the program's forms
// (its modes) is one, but the dialogue, which is none: check to version,
// and exercise. The others modify a mode, which Form::modifies names: json
// (--check's lines as JSON), scoreRule (the rule its scores are given by),
// form (a table's form, for the modes that take one), letters and length
// (--exercise's, class_modes.h), and roster to feedbackLevel (--check's
// for a class).
enum class Option {
    dialogue,
    check,
    automaton,
    dot,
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
    feedback,
    feedbackLevel
};

// Form: what the parser and the help know of an option: its name, the
// operands it takes (as the usage shows them, how many at most, whether a
// PATTERN is needed), what a surplus operand is told, and its help line
// (wrapped, its later lines indented to the help's column). An option that
// modifies another form names it in modifies, goes before that form's
// PATTERN, and is shown in its usage line.
struct Form {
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
};

// modifiesMode: whether option f modifies mode.
bool modifiesMode(const Form& f, Option mode);

// formAsked: the --form value name as a FormAsked: a form's name
// (formName) or "auto"; none for any other.
std::optional<FormAsked> formAsked(std::string_view name);

// formNames: the values --form takes, as its usage error lists them.
std::string formNames();

// forms: every mode but the dialogue, in the order the help lists them, and
// the options that modify one.
extern const Form forms[17];

// formOf: the form of mode, or null for the dialogue.
const Form* formOf(Option mode);

// patternTrouble: why pat cannot be a PATTERN argument, as the line of a
// usage error, or empty when it can: a pattern is one word of the dialogue,
// so it is not empty, holds no whitespace, and fits the 32-bit states.
std::string patternTrouble(std::string_view pat);

// checkTables: one line per file, in order, on the table it holds (a name
// of "-" is standard input; no name at all is "-"), read as
// table_reader.h says: "NAME: the KMP automaton", "NAME: differs in ..."
// with every differing entry and the verdict's shortest text,
// "NAME: renumbered; ...", each ended by the typing slip they show and the
// root mistakes the others follow from, or "NAME: ** ..." for trouble (a
// file that cannot be opened or read among them; the others are still
// checked). With json, one JSON object per file instead, on a line of its
// own, its score given by rule (score.h). Every line already decided is
// written before a file that may block is opened or read. Flushes out.
// Returns 0 when every table is the automaton, 1 when some differ and none
// had trouble, 2 on any trouble, a failed write of out included
// (out.error() then says why).
//
// With form, each table is read in that form (forms.h, form_report.h): a
// failure form's line names it, each wrong entry with its reason; a
// dfa-match table's line names state m; and with form.guess each table in
// the form it is nearest to.
int checkTables(std::string_view pat, const std::vector<std::string>& files, Output& out, bool json = false,
                FormAsked form = {}, ScoreRule rule = ScoreRule::followThrough);

// checkInput: the line (or with json the object) of checkTables on the
// table read from in, named name; returns that table's status. Throws
// Output::Gone when out fails.
int checkInput(std::string_view pat, std::string_view name, TableSource& in, Output& out, bool json = false,
               FormAsked form = {}, ScoreRule rule = ScoreRule::followThrough);

// printAutomaton: the KMP automaton of pat as the dialogue takes its
// values: one line per distinct letter, ascending, the m values separated
// by one blank; in another form (forms.h), its table in that form: the
// DFA with a state for the match as rows of m + 1 values, a failure form
// as one line of its m values. Flushes out. Returns 0, or 2 when memory
// ran out (said on a "** " line) or out failed.
int printAutomaton(std::string_view pat, Output& out, TableForm form = TableForm::dfa);

// readTableFile reads the table in the file name as checkTables does, in
// any of the forms it takes, into cells (letters x m). On trouble it writes
// the line checkTables would write on that file, and returns false.
// With form, the table is read in that form, and read (when given) is set
// to the form it was read in: for a failure form, cells gets its m values;
// for dfa-match, its rows of m + 1.
bool readTableFile(std::string_view pat, const std::string& name, std::vector<std::int32_t>& cells, Output& out,
                   FormAsked form = {}, TableForm* read = nullptr);

// drawTable: the table in file (as for checkTables) as a Graphviz digraph,
// with every entry that differs from the KMP automaton of pat drawn red and
// the automaton's entry beside it dashed green. Flushes out. Returns 0 when
// it is drawn, 2 on trouble with the file (its "NAME: ** " line instead of
// the graph), memory or out.
//
// With a failure form, the DFA its failure links give is drawn, and the
// links themselves as dashed grey edges; links that do not go to earlier
// states give no DFA, which is the file's trouble.
int drawTable(std::string_view pat, const std::string& file, Output& out, FormAsked form = {});

// printHelp: the short usage. Flushes out; returns 0, or 2 when out failed.
int printHelp(Output& out);

// printVersion: "kmp-dfa VERSION", the project's version. Flushes out;
// returns 0, or 2 when out failed.
int printVersion(Output& out);

#endif
