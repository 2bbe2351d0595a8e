// modes: the patterns the modes take, the automaton printed, help and version; see modes.h.
#include "modes.h"

#include "automaton.h"
#include "bytes.h"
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
constexpr std::string_view helpEnd =
    "\n"
    "A FILE holds a table's values, row by row, one row per distinct letter,\n"
    "bare or each labelled by its letter (a: 1 1 3); - or no FILE is\n"
    "standard input. A PATTERN that starts with - goes after --.\n"
    "\n"
    "Exit status: 0 when every table is the KMP automaton (for the other\n"
    "forms, when done), 1 when a table differs, 2 on trouble. See kmp-dfa(1).\n";

}  // namespace

// The help lists the forms in this order. The number in an entry is the most operands the form
// takes, PATTERN included: 1 for automaton, 2 for dot. The second line of a help text starts with
// 15 blanks, to meet the column where printHelp starts the first.
const Form forms[6] = {
    {Mode::check, "check", "PATTERN [FILE...]", SIZE_MAX, true, "",
     "check the table in each FILE against the KMP automaton\n               of PATTERN, one line per FILE"},
    {Mode::json, "json", "", 0, false, "", "with --check: one JSON object per FILE, a line each", Mode::check},
    {Mode::automaton, "automaton", "PATTERN", 1, true, "--automaton takes a PATTERN only",
     "print the KMP automaton of PATTERN as table values"},
    {Mode::dot, "dot", "PATTERN [FILE]", 2, true, "--dot takes a PATTERN and at most one FILE",
     "draw the table in FILE as a Graphviz digraph, the\n               entries that differ from the automaton in red"},
    {Mode::help, "help", "", 0, false, "", "print this help (-h is the same)"},
    {Mode::version, "version", "", 0, false, "", "print the version"},
};

const Form* formOf(Mode mode) {
    for (const Form& f : forms)
        if (f.mode == mode) return &f;
    // Mode::dialogue has no entry in forms, so for it the caller gets null.
    return nullptr;
}

// An empty result means that the pattern can be used; otherwise it names the first trouble met, in
// the order empty, whitespace, length.
std::string patternTrouble(std::string_view pat) {
    if (pat.empty()) return "the PATTERN is empty";
    if (std::any_of(pat.begin(), pat.end(), isSpace))
        return "the PATTERN '" + std::string(pat) + "' holds whitespace; a pattern is one word";
    // The states run from 0 to the pattern's length, so the length itself must fit an entry.
    if (pat.size() > maxPattern)
        return "the PATTERN has " + std::to_string(pat.size()) + " characters; at most " + std::to_string(maxPattern) +
               " fit the 32-bit states";
    return "";
}

int printAutomaton(std::string_view pat, Output& out) {
    return finished(out, [&] {
        const std::string letters = distinctLetters(pat);
        std::vector<std::int32_t> A;
        // Without the memory, the trouble line has no name in front and the mode ends with
        // status::trouble.
        if (!had([&] { A = kmpAutomaton(pat, letters); })) return noMemory("", forAutomaton, out);
        const std::size_t m = pat.size();
        for (std::size_t k = 0; k < letters.size(); ++k) {
            // A lies row by row, letter k at state j in A[k * m + j]. State m, the full match, has
            // no column: for aba the rows are 1 1 3 and 0 2 0.
            for (std::size_t j = 0; j < m; ++j) (j ? out << ' ' : out) << A[k * m + j];
            out << eol;
        }
        return status::automaton;
    });
}

int printHelp(Output& out) {
    return finished(out, [&] {
        // The usage: a line per form with operands, then those without
        // joined on one.
        out << "usage: kmp-dfa" << eol;
        // First the line's indent, then the bar between names: kmp-dfa --help | --version.
        const char* between = "       kmp-dfa ";
        for (const Form& f : forms) {
            if (*f.operands == '\0') continue;
            out << "       kmp-dfa --" << f.name;
            // A form that modifies this one stands in brackets before the operands, as in --check
            // [--json] PATTERN [FILE...].
            for (const Form& option : forms)
                if (option.modifies == f.mode) out << " [--" << option.name << ']';
            out << ' ' << f.operands << eol;
        }
        for (const Form& f : forms) {
            // json has no operands either, but it modifies check and was shown on that line.
            if (*f.operands != '\0' || f.modifies != Mode::dialogue) continue;
            out << between << "--" << f.name;
            between = " | ";
        }
        out << eol << helpIntro;
        for (const Form& f : forms) {
            const std::string_view name = f.name;
            out << "  --" << name;
            // With the 4 characters before the name this ends at column 15: check gets 6 blanks,
            // automaton 2. A name must stay under 11 characters to keep a gap.
            out.fill(' ', static_cast<std::int64_t>(11 - name.size()));
            out << f.help << eol;
        }
        out << helpEnd;
        return status::automaton;
    });
}

int printVersion(Output& out) {
    return finished(out, [&] {
        out << "kmp-dfa " << KMP_DFA_VERSION << eol;
        return status::automaton;
    });
}
