// modes: the patterns the modes take, the automaton printed, help and version; see modes.h.
#include "modes.h"

#include "automaton.h"
#include "bytes.h"
#include "decimal.h"
#include "forms.h"
#include "shown.h"
#include "table_files.h"

#include <algorithm>
#include <cstdint>

#ifndef KMP_DFA_VERSION
#error "KMP_DFA_VERSION must be defined by the build, from project()"
#endif

namespace {

// The help around the forms' own lines.
constexpr std::string_view helpIntro =
    "\n"
    "Without arguments, the dialogue on standard input: a pattern, its DFA\n"
    "table and texts to search. The verdict, whether the table is the\n"
    "pattern's KMP automaton and if not what is wrong, comes when input\n"
    "ends: at the text prompt press Ctrl-D (from a file or a pipe, the end\n"
    "of the file ends it). A word typed there, quit or exit too, is searched\n"
    "as a text, and Ctrl-C ends the program with no verdict.\n"
    "\n";
// Printed last, after the worked forms. The leading newline sets it off as a paragraph, and the
// final newline ends the help, as printHelp writes no eol after it.
constexpr std::string_view helpEnd =
    "\n"
    "A FILE holds a table as students write it: its values row by row, one\n"
    "row per distinct letter, bare or each labelled by its letter (a: 1 1 3),\n"
    "or any other form kmp-dfa(1) lists. - or no FILE is standard input,\n"
    "but --jff with no FILE writes the automaton. A PATTERN that starts\n"
    "with - goes after --.\n"
    "\n"
    "Exit status: 0 when every table is the KMP automaton (for the other\n"
    "forms, when done), 1 when a table differs, 2 on trouble. See kmp-dfa(1).\n";

// Ends in a colon because the rows of writeWorkedForms follow directly, so its ababac has to match
// the pattern set there. For that pattern pi is 0 0 1 2 3 0, next is -1 0 0 1 2 3 and next1 is 0 1
// 1 2 3 4. In nextval, -1 0 -1 0 -1 3, entry 2 falls through to -1 because letters 2 and 0 are
// both a, while entry 5 keeps 3 because c differs from b.
constexpr std::string_view helpForms =
    "\n"
    "The forms of a table (--form F): the DFA, states 0 to m-1, a row per\n"
    "letter; dfa-match, the DFA with state m, the full match; the failure\n"
    "function pi, pi[q] the longest proper border of the first q+1 letters;\n"
    "next, 0-based, -1 first, next[j] = pi[j-1]; next1, 1-based, next1[1] = 0,\n"
    "next1[j] = pi[j-2]+1; nextval and nextval1, next improved: where the\n"
    "letter after the border is the one that failed, that border's own\n"
    "entry. Each for the pattern ababac:\n";

// writeWorkedForms writes the worked pattern's table in every form, a line
// each, the rows of a DFA after their letters.
void writeWorkedForms(Output& out) {
    constexpr std::string_view worked = "ababac";
    const std::string letters = distinctLetters(worked);
    for (const TableForm form : tableForms) {
        // Computed before the line's first byte, so an allocation that fails here throws with the
        // previous line complete, and finished writes its trouble line on a line of its own.
        const std::vector<std::int32_t> key = answerKey(worked, letters, form);
        const std::string_view name = formName(form);
        out << "  " << name;
        // The subtraction is unsigned, so a form's name may have at most 11 characters; a name of
        // nine gets two blanks after it.
        out.fill(' ', static_cast<std::int64_t>(11 - name.size()));
        // With the three letters of ababac, the dfa table has 18 values and so rows of 6, and
        // dfa-match has 21 and rows of 7. A failure form is a single row and gets no letter.
        const std::size_t row = isFailureForm(form) ? key.size() : key.size() / letters.size();
        for (std::size_t e = 0; e < key.size(); ++e) {
            // At a row's start, two blanks part it from the row before. Every value then gets one
            // blank in front, except the first of a failure form, which follows the padding
            // directly: the dfa line starts "a: 1 1 3 1 5 1  b: 0 2".
            if (e % row == 0 && !isFailureForm(form)) out << (e ? "  " : "") << letters[e / row] << ':';
            (e % row || (isFailureForm(form) && e == 0) ? out << (e ? " " : "") : out << ' ') << key[e];
        }
        out << eol;
    }
}

}  // namespace

// Rows are filled by position, so the member order of OptionSpec matters, and row order is the
// order of the usage and the help. A new row needs the size changed here and in modes.h. Operands
// is "" when there are none, never null, because the usage code dereferences it. Later help lines
// carry 15 blanks, the column printHelp pads to. The empty braces in the csv row give Option's
// zero value, which means "modifies nothing" only while dialogue is the first enumerator.
const OptionSpec optionSpecs[21] = {
    {Option::check, "check", "PATTERN [FILE...]", SIZE_MAX, true, "",
     "check the table in each FILE against the KMP automaton\n               of PATTERN, one line per FILE"},
    {Option::json, "json", "", 0, false, "", "with --check: one JSON object per FILE, a line each", Option::check},
    {Option::scoreRule, "score-rule", "", 0, false, "",
     "with --check: the rule R its scores are given by,\n"
     "               follow-through (the default) or strict",
     Option::check, "R"},
    {Option::csv,
     "csv",
     "",
     0,
     false,
     "",
     "with --check: a CSV row per FILE, for a gradebook; with a\n"
     "               FORMAT, moodle or canvas, and a --roster, in its\n"
     "               import's columns",
     Option::check,
     "FORMAT",
     {},
     true},
    {Option::roster, "roster", "", 0, false, "",
     "with --check: grade the files a CSV roster names (id,file\n"
     "               and a pattern column if each has its own), not FILEs",
     Option::check, "FILE"},
    {Option::summary, "summary", "", 0, false, "",
     "with --check: after the lines, the class's results, scores,\n"
     "               commonest wrong entries, slips and refusals",
     Option::check},
    {Option::gradescope, "gradescope", "", 0, false, "", "with --check: Gradescope's results.json for one FILE",
     Option::check},
    {Option::prairielearn, "prairielearn", "", 0, false, "", "with --check: PrairieLearn's results.json for one FILE",
     Option::check},
    {Option::coderunner, "coderunner", "", 0, false, "", "with --check: CodeRunner's grader JSON for one FILE",
     Option::check},
    {Option::visibility, "visibility", "", 0, false, "",
     "with --gradescope: who sees the results V, visible (the\n"
     "               default), hidden, after_due_date or after_published",
     Option::check, "V"},
    {Option::feedback, "feedback", "", 0, false, "",
     "with --check: write each FILE's feedback for its student,\n"
     "               a text file each, into the folder DIR",
     Option::check, "DIR"},
    {Option::feedbackLevel, "feedback-level", "", 0, false, "",
     "with --feedback and the graders' results: how much is\n"
     "               given away, 0 (right or not) to 3 (every value and\n"
     "               why); by default 3 in feedback, 1 in results",
     Option::check, "N"},
    {Option::form,
     "form",
     "",
     0,
     false,
     "",
     "with --check, --automaton and --dot: the table's form F,\n"
     "               dfa (the default), dfa-match, pi, next, next1, nextval,\n"
     "               nextval1, or auto (not for --automaton): the form\n"
     "               each table's values are nearest",
     Option::check,
     "F",
     {Option::automaton, Option::dot}},
    {Option::automaton, "automaton", "PATTERN", 1, true, "--automaton takes a PATTERN only",
     "print the KMP automaton of PATTERN as table values"},
    {Option::dot, "dot", "PATTERN [FILE]", 2, true, "--dot takes a PATTERN and at most one FILE",
     "draw the table in FILE as a Graphviz digraph, the\n               entries that differ from the automaton in red"},
    {Option::jff, "jff", "PATTERN [FILE]", 2, true, "--jff takes a PATTERN and at most one FILE",
     "write the KMP automaton, or the table in FILE with its\n"
     "               wrong entries named, as a JFLAP .jff file"},
    {Option::exercise, "exercise", "", 0, false, "--exercise takes no operand",
     "draw a pattern for each id on standard input, one a\n"
     "               line, from a hash of SEED and the id, as a roster",
     Option::dialogue, "SEED"},
    {Option::letters, "letters", "", 0, false, "", "with --exercise: the patterns' letters K (3)", Option::exercise,
     "K"},
    {Option::length, "length", "", 0, false, "", "with --exercise: the patterns' length N (8)", Option::exercise, "N"},
    {Option::help, "help", "", 0, false, "", "print this help (-h is the same)"},
    {Option::version, "version", "", 0, false, "", "print the version"},
};

bool modifiesMode(const OptionSpec& f, Option mode) {
    // The dialogue stands for "none" in modifies and alsoModifies, so without the first test
    // nearly every row would seem to modify the dialogue. The form row answers true for check,
    // automaton and dot.
    return mode != Option::dialogue && (f.modifies == mode || f.alsoModifies[0] == mode || f.alsoModifies[1] == mode);
}

std::optional<FormAsked> formAsked(std::string_view name) {
    // Handled apart from formNamed because auto is a request, not a form of its own: the true flag
    // marks it, with dfa as the form beside it.
    if (name == "auto") return FormAsked{TableForm::dfa, true};
    if (const std::optional<TableForm> f = formNamed(name)) return FormAsked{*f, false};
    return std::nullopt;
}

std::string formNames() {
    std::string names;
    // Each name brings its own comma, so the list runs straight into the closing "or auto".
    for (const TableForm f : tableForms) (names += formName(f)) += ", ";
    return names + "or auto";
}

const OptionSpec* specOf(Option mode) {
    // The pointer returned is into the static table, so it stays valid and is not the caller's to
    // free. No row has the dialogue as its mode, hence the null.
    for (const OptionSpec& f : optionSpecs)
        if (f.mode == mode) return &f;
    return nullptr;
}

std::string patternTrouble(std::string_view pat) {
    if (pat.empty()) return "the PATTERN is empty";
    // Only this message quotes the pattern; the length message below gives counts, so an overlong
    // argument is not echoed.
    if (std::any_of(pat.begin(), pat.end(), isSpace)) {
        std::string shown;
        escapeInto(shown, pat);  // as every byte of an argument a usage error quotes
        return "the PATTERN '" + shown + "' holds whitespace; a pattern is one word";
    }
    // A pattern of exactly maxPattern characters is accepted.
    if (pat.size() > maxPattern)
        return "the PATTERN has " + decimal(pat.size()) + " characters; at most " + decimal(maxPattern) +
               " fit the 32-bit states";
    // Empty means usable, so a caller tests for an empty string, not for a message.
    return "";
}

// Expects a pattern that patternTrouble accepts: an empty one has no letters, and the row length
// of a DFA would then divide by zero.
int printAutomaton(std::string_view pat, Output& out, TableForm form) {
    return finished(out, [&] {
        const std::string letters = distinctLetters(pat);
        std::vector<std::int32_t> A;
        // Nothing has been written yet, so the trouble line stands alone. The letters above are
        // allocated outside had; a failure there is caught by finished, which writes the shorter
        // line.
        if (!had([&] { A = answerKey(pat, letters, form); })) return noMemory("", forAutomaton, out);
        // A row per letter of the DFA's states, or the one row of m values.
        const std::size_t row = A.size() / (isFailureForm(form) ? 1 : letters.size());
        // Each pass writes one row. For ababac as dfa, k takes 0, 6 and 12; for a failure form the
        // row is the whole table and there is one pass.
        for (std::size_t k = 0; k < A.size(); k += row) {
            // The conditional picks the stream with or without a blank written first, so blanks
            // fall between values and none trails.
            for (std::size_t j = 0; j < row; ++j) (j ? out << ' ' : out) << A[k + j];
            out << eol;
        }
        return status::automaton;
    });
}

namespace {

// valueShown: option's value as a usage line shows it after its name: " N",
// or "[=FORMAT]" for one that may be left out.
std::string valueShown(const OptionSpec& option) {
    if (!option.value) return "";
    // The brackets hold the equals sign too, since an optional value has to be attached: usageOf
    // shows [--csv[=FORMAT]] but [--roster FILE].
    return option.valueOptional ? "[=" + std::string(option.value) + "]" : " " + std::string(option.value);
}

// usageOf: the usage line of form f, its options wrapped at 79 columns
// under the first of them.
std::string usageOf(const OptionSpec& f) {
    std::string line = "       kmp-dfa --" + std::string(f.name);
    if (f.value) (line += ' ') += f.value;  // a mode's own value is never optional
    // The width of the head, 22 for --check. Later lines get this many blanks and then the blank
    // that goes before every piece, which lines them up under the first option.
    const std::size_t indent = line.size();
    std::size_t start = 0;  // of the line being filled
    auto add = [&](const std::string& piece) {
        // Counts the current line, the joining blank and the piece, so a line of exactly 79 is
        // kept. Pieces are never split; one too wide for any line would still be written whole.
        if (line.size() - start + 1 + piece.size() > 79) {
            // Taken before the newline is appended: size() is the index the newline will get, and
            // the new line begins one after it.
            start = line.size() + 1;
            (line += '\n') += std::string(indent, ' ');
        }
        (line += ' ') += piece;
    };
    // Options come before the operands because they have to precede the PATTERN on the command
    // line.
    for (const OptionSpec& option : optionSpecs)
        if (modifiesMode(option, f.mode)) add("[--" + std::string(option.name) + valueShown(option) + "]");
    // Added as one piece, so "PATTERN [FILE...]" is never broken across lines.
    if (*f.operands) add(f.operands);
    return line;
}

}  // namespace

int printHelp(Output& out) {
    return finished(out, [&] {
        // The usage: a line per form with operands, then those without
        // joined on one.
        out << "usage: kmp-dfa" << eol;
        // Serves as the line's head for the first mode and as the separator after it, giving
        // "kmp-dfa --help | --version" on one line.
        const char* between = "       kmp-dfa ";
        // This loop and the next divide the modes between them, and both pass over options that
        // modify a mode, which usageOf shows inside that mode's line. A new mode therefore lands
        // in exactly one, by whether it has operands or a value.
        for (const OptionSpec& f : optionSpecs) {
            // A mode without operands takes its value (--exercise SEED).
            if (*f.operands == '\0' && (!f.value || f.modifies != Option::dialogue)) continue;
            out << usageOf(f) << eol;
        }
        for (const OptionSpec& f : optionSpecs) {
            if (*f.operands != '\0' || f.value || f.modifies != Option::dialogue) continue;
            out << between << "--" << f.name;
            between = " | ";
        }
        out << eol << helpIntro;
        for (const OptionSpec& f : optionSpecs) {
            const std::string_view name = f.name;
            out << "  --" << name;
            // A long option's help starts on a line of its own.
            if (name.size() > 10) out << eol;
            // The dashes and indent take 4 columns, so the text starts after column 15 either way:
            // coderunner, with 10 letters, gets 1 blank, while prairielearn, with 12, gets 15 on a
            // fresh line. Without the length test, 11 - 12 would wrap around.
            out.fill(' ', static_cast<std::int64_t>(name.size() > 10 ? 15 : 11 - name.size()));
            out << f.help << eol;
        }
        out << helpForms;
        writeWorkedForms(out);
        out << helpEnd;
        return status::automaton;
    });
}

int printVersion(Output& out) {
    // The version is only written, not checked; a write that fails surfaces through finished, at
    // the latest in its flush, and becomes status::trouble.
    return finished(out, [&] {
        out << "kmp-dfa " << KMP_DFA_VERSION << eol;
        return status::automaton;
    });
}
