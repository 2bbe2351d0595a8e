// kmp-dfa: the entry point. It parses the arguments, runs the dialogue or
// the mode they ask for on the standard descriptors, and is the one place
// that writes to standard error: a usage error, or output that could not be
// written.
//
// Every argument is either understood or refused: a word the program
// ignored would be taken for a pattern by the dialogue, and a correct table
// checked that way would be misgraded. Options end at the first operand
// ("+"), so a FILE after the PATTERN is never taken for an option, and a
// PATTERN that starts with "-" goes after "--".
#include "check.h"
#include "class_modes.h"
#include "dialogue.h"
#include "dot.h"
#include "exercise_mode.h"
#include "input.h"
#include "jff.h"
#include "modes.h"
#include "output.h"
#include "rules.h"
#include "shown.h"
#include "table_files.h"

#include <getopt.h>
#include <poll.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using status::trouble;

// says writes one line to standard error, its pieces joined after
// "kmp-dfa: ", and then more, if given, as it stands; nothing else is ever
// written there. It allocates nothing, and writes all in one call.
void says(std::initializer_list<std::string_view> line, std::string_view more = {}) {
    iovec pieces[8];
    std::size_t n = 0;
    auto add = [&](std::string_view s) {
        if (n < std::size(pieces)) pieces[n++] = {const_cast<char*>(s.data()), s.size()};
    };
    add("kmp-dfa: ");
    for (const std::string_view s : line) add(s);
    add("\n");
    add(more);
    [[maybe_unused]] const ssize_t told = writev(STDERR_FILENO, pieces, static_cast<int>(n));
}

constexpr std::string_view usageHint = "Try 'kmp-dfa --help' for more information.\n";

// The options, each a mode or one that modifies a mode; val is the Option.
// Made from the option specs, so that the parser and the help read one table.
struct Options {
    option list[std::size(optionSpecs) + 1] = {};
    Options() {
        for (std::size_t k = 0; k < std::size(optionSpecs); ++k)
            list[k] = {optionSpecs[k].name,
                       !optionSpecs[k].value          ? no_argument
                       : optionSpecs[k].valueOptional ? optional_argument
                                                      : required_argument,
                       nullptr, static_cast<int>(optionSpecs[k].mode)};
    }
};

std::string optionName(Option mode) {
    const OptionSpec* f = specOf(mode);
    return f ? f->name : "";
}

// What the arguments ask for: a mode and its operands, or a usage error.
struct Command {
    Option mode = Option::dialogue;
    std::vector<std::string> operands;  // the PATTERN, then the FILEs
    std::string error;                  // the usage error's line, or empty
    bool json = false;                  // --json, which only --check takes
    FormAsked form{};                   // --form, for the modes that take a table
    bool formGiven = false;
    ExerciseOptions exercise = {};  // --exercise's SEED and options
    ClassOptions grading = {};      // --check's options for a class
    // --score-rule, which only --check takes
    ScoreRule rule = ScoreRule::followThrough;
    bool ruleGiven = false;
};

// takeInstructors: whether option got is one of the instructor's modes'
// options (class_modes.h), then recorded in c with its value.
bool takeInstructors(Command& c, int got, const char* value) {
    switch (static_cast<Option>(got)) {
    case Option::letters:
        c.exercise.letters = value;
        return true;
    case Option::length:
        c.exercise.length = value;
        return true;
    case Option::roster:
        c.grading.roster = value;
        return true;
    case Option::csv:
        c.grading.csv = true;
        if (value) c.grading.csvFormat = value;
        return true;
    case Option::summary:
        c.grading.summary = true;
        return true;
    case Option::gradescope:
        c.grading.gradescope = true;
        return true;
    case Option::prairielearn:
        c.grading.prairielearn = true;
        return true;
    case Option::coderunner:
        c.grading.coderunner = true;
        return true;
    case Option::visibility:
        c.grading.visibility = value;
        c.grading.visibilityGiven = true;
        return true;
    case Option::feedback:
        c.grading.feedback = value;
        return true;
    case Option::feedbackLevel:
        c.grading.level = value;
        c.grading.levelGiven = true;
        return true;
    default:
        return false;
    }
}

// emptyValueRefused: whether option got was given value as an empty word
// where it needs one: an empty --letters, --length, --roster or --feedback
// would otherwise stand for the option not given at all, and the run would
// quietly take the default. The other options' values say their own usage
// errors of an empty word.
bool emptyValueRefused(Option got, const char* value) {
    const bool takesWord =
        got == Option::letters || got == Option::length || got == Option::roster || got == Option::feedback;
    return takesWord && value != nullptr && *value == '\0';
}

// misplacedInstructors: the usage error of an instructor's option given
// without its mode, or empty.
std::string misplacedInstructors(const Command& c) {
    if (c.mode != Option::exercise && (!c.exercise.letters.empty() || !c.exercise.length.empty()))
        return "--" + std::string(c.exercise.letters.empty() ? "length" : "letters") + " goes with --exercise";
    if (c.mode != Option::check && c.grading.given())
        return "--roster, --csv, --summary, --gradescope, --prairielearn, --coderunner and --feedback go with --check";
    return "";
}

// argumentShown: arg as a usage error quotes it, escaped as every line
// escapes the bytes it quotes (shown.h), so that no byte of an argument
// reaches the terminal raw.
std::string argumentShown(std::string_view arg) {
    std::string shown;
    escapeInto(shown, arg);
    return shown;
}

// shellWord: word as bash reads it back, in printable ASCII: as it stands
// when it holds only bytes no shell gives a meaning to; in single quotes (a
// quote in it closed, escaped and reopened) when it is printable ASCII;
// otherwise in $'...', where a quote and a backslash are \' and \\ and
// every byte that is not printable ASCII is \xHH, of which bash reads no
// more than the two digits.
std::string shellWord(const std::string& word) {
    constexpr std::string_view plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=,./:@%^";
    if (word.find_first_not_of(plain) == std::string::npos) return word;
    const bool printable =
        std::all_of(word.begin(), word.end(), [](char c) { return isPrintable(static_cast<unsigned char>(c)); });
    if (printable) {
        std::string quoted = "'";
        for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (const char c : word) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\')
            quoted += {'\\', c};
        else if (isPrintable(u))
            quoted += c;
        else
            quoted += {'\\', 'x', hexDigits[u >> 4], hexDigits[u & 15]};
    }
    return quoted + "'";
}

// unexpected: the usage error for the operand at, one more than mode takes.
// The dialogue's suggests the --check command that the word was likely
// meant for, when at is a PATTERN that command would take; a suggestion
// that would fail in its turn is left out.
std::string unexpected(Option mode, const std::string& at) {
    std::string why;
    switch (mode) {
    case Option::dialogue:
        if (patternTrouble(at).empty())
            why =
                "to check a table: kmp-dfa --check " + std::string(at[0] == '-' ? "-- " : "") + shellWord(at) + " FILE";
        break;
    default:
        const OptionSpec* f = specOf(mode);
        why = *f->tooMany ? f->tooMany : "--" + optionName(mode) + " takes no argument";
    }
    return "unexpected argument '" + argumentShown(at) + "'" + (why.empty() ? "" : " (" + why + ")");
}

// refused: the usage error for arg, which getopt_long refused; optopt is
// what it set: the option's Option for a known long option given a value.
std::string refused(const std::string& arg, int optopt) {
    if (arg.rfind("--", 0) == 0) {
        if (optopt) {
            const OptionSpec* f = specOf(static_cast<Option>(optopt));
            return "option '--" + optionName(static_cast<Option>(optopt)) +
                   (f && f->value ? "' needs a value " + std::string(f->value) : "' takes no value");
        }
        return "unknown option '" + argumentShown(arg) + "'";
    }
    return "unknown option '" + argumentShown(arg) + "' (a PATTERN that starts with '-' goes after '--')";
}

// takeGrading: whether option got is --json, --score-rule or --form, then
// recorded in c; error gets the usage error of a value none of them takes.
bool takeGrading(Command& c, int got, const char* value, std::string& error) {
    switch (static_cast<Option>(got)) {
    case Option::json:
        c.json = true;
        return true;
    case Option::scoreRule:
        if (const std::optional<ScoreRule> rule = scoreRuleNamed(value)) {
            c.rule = c.grading.rule = *rule;
            c.ruleGiven = true;
        } else {
            error = "unknown score rule " + quoted(value, shownToken) + " (follow-through or strict)";
        }
        return true;
    case Option::form:
        if (const std::optional<FormAsked> form = formAsked(value)) {
            c.form = *form;
            c.formGiven = true;
        } else {
            error = "unknown form " + quoted(value, shownToken) + " (" + formNames() + ")";
        }
        return true;
    default:
        return false;
    }
}

// misplacedOption: the usage error of an option given with a mode that does
// not take it, or "".
std::string misplacedOption(const Command& c) {
    if (std::string e = misplacedInstructors(c); !e.empty()) return e;
    if (c.json && c.mode != Option::check) return "--json goes with --check, before its PATTERN";
    if (c.ruleGiven && c.mode != Option::check) return "--score-rule goes with --check, before its PATTERN";
    if (c.formGiven && c.mode != Option::check && c.mode != Option::automaton && c.mode != Option::dot)
        return "--form goes with --check, --automaton or --dot, before its PATTERN";
    if (c.form.guess && c.mode == Option::automaton)
        return "--automaton prints one form: --form auto is for a table read";
    return "";
}

// operandsError: the usage error of c's operands for its mode, or "".
std::string operandsError(const Command& c) {
    const OptionSpec* f = specOf(c.mode);
    const std::size_t most = f ? f->most : 0;
    if (c.mode == Option::check && c.grading.given()) return classUsage(c.grading, c.json, c.operands);
    if (f && f->pattern && c.operands.empty()) return "--" + optionName(c.mode) + " needs a PATTERN";
    if (c.operands.size() > most) return unexpected(c.mode, c.operands[most]);
    if (c.mode == Option::exercise) return exerciseUsage(c.exercise);
    if (f && f->pattern) return patternTrouble(c.operands[0]);
    return "";
}

// keepJsonsAbbreviation: --j was --json's before --jff came, and stays so.
void keepJsonsAbbreviation(char*& arg) {
    static char json[] = "--json";
    if (std::string_view(arg) == "--j") arg = json;
}

// parse: the command argv asks for: its mode, options and operands, or the
// usage error that refuses it.
Command parse(int argc, char** argv) {
    Command c;
    opterr = 0;  // the errors are said here, in the program's words
    static const Options options;
    for (;;) {
        const int at = optind;  // the argument getopt_long is looking at
        if (at < argc) keepJsonsAbbreviation(argv[at]);
        int got = getopt_long(argc, argv, "+:h", options.list, nullptr);
        if (got == -1) break;
        if (got == 'h') got = static_cast<int>(Option::help);  // -h is --help
        if (got == '?') return {c.mode, {}, refused(argv[at], optopt)};
        if (got == ':') {
            const OptionSpec* wants = specOf(static_cast<Option>(optopt));
            return {c.mode, {}, "option '--" + optionName(wants->mode) + "' needs a value " + wants->value};
        }
        if (emptyValueRefused(static_cast<Option>(got), optarg)) {
            const OptionSpec* wants = specOf(static_cast<Option>(got));
            return {c.mode, {}, "option '--" + optionName(wants->mode) + "' needs a value " + wants->value};
        }
        if (takeInstructors(c, got, optarg)) continue;
        if (std::string e; takeGrading(c, got, optarg, e)) {
            if (!e.empty()) return {c.mode, {}, e};
            continue;
        }
        if (c.mode != Option::dialogue)
            return {c.mode,
                    {},
                    "only one of --check, --automaton, --dot, --jff, --exercise, --help and --version may be given"};
        c.mode = static_cast<Option>(got);
        if (c.mode == Option::exercise) c.exercise.seed = optarg;
    }
    if (std::string e = misplacedOption(c); !e.empty()) return {c.mode, {}, e};
    c.operands.assign(argv + optind, argv + argc);
    c.error = operandsError(c);
    return c;
}

// readsItsOwnOutput: whether standard input is the regular file standard
// output writes, as in kmp-dfa < f >> f: the dialogue would read its
// reports back as texts, and the file would grow until the disk is full.
// Whatever is left of the input, even none: unlike cat, which reads before
// it writes, the dialogue writes its title and prompt before its first
// read, so an empty f, or one read to its end, would give it its own title
// as the pattern. The test is --check's (isStandardOutput).
bool readsItsOwnOutput() { return isStandardOutput(STDIN_FILENO); }

// How long the terminal must be quiet before the rest of a paste is taken
// to be all discarded, and how long the discard goes on at most.
constexpr int pasteQuietMs = 100, pasteDrainMs = 2000;

// endSession: the end of every session, the dialogue's and every mode's.
// When standard input is a terminal and the session stopped reading it
// before its end (inputLeft: a refused value in a pasted table, say), the
// rest of a paste is in the terminal's queue, where the shell would run it
// as commands, and a paste longer than the queue is still coming: it is
// discarded, and whatever comes after, until no line has come for
// pasteQuietMs (at most pasteDrainMs); then the queue is discarded once
// more, for a last line that was not whole. Only while the program is in
// the terminal's foreground process group: the queue of a session in the
// background is the foreground's, and the discard would stop it by
// SIGTTOU. SIGTTOU is blocked throughout, and the test made before every
// discard, so that a move to the background cannot stop the program
// either.
void endSession(bool inputLeft) {
    if (!inputLeft || !isatty(STDIN_FILENO)) return;
    sigset_t ttou, was;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &was);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pasteDrainMs);
    for (bool last = false; tcgetpgrp(STDIN_FILENO) == getpgrp();) {
        tcflush(STDIN_FILENO, TCIFLUSH);
        if (last) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd terminal{STDIN_FILENO, POLLIN, 0};
        const int got = left.count() > 0
                            ? poll(&terminal, 1, static_cast<int>(std::min<std::int64_t>(left.count(), pasteQuietMs)))
                            : 0;
        // Quiet, out of time, or a terminal that is gone: the last discard.
        last = got == 0 || (got < 0 && errno != EINTR) || (got > 0 && (terminal.revents & ~POLLIN) != 0);
    }
    sigprocmask(SIG_SETMASK, &was, nullptr);
}

// runMode runs the mode c asks for, which is not the dialogue, and returns
// its exit status.
int runMode(const Command& c, Output& out) {
    const std::string pat = c.operands.empty() ? "" : c.operands[0];
    switch (c.mode) {
    case Option::check:
        if (c.grading.given()) return checkClass(c.grading, c.json, c.form, c.operands, out);
        return checkTables(pat, {c.operands.begin() + 1, c.operands.end()}, out, c.json, c.form, c.rule);
    case Option::automaton:
        return printAutomaton(pat, out, c.form.form);
    case Option::dot:
        return drawTable(pat, c.operands.size() > 1 ? c.operands[1] : "-", out, c.form);
    case Option::jff:
        return writeJff(pat, c.operands.size() > 1 ? c.operands[1] : "", out);
    case Option::exercise:
        return printExercises(c.exercise, out);
    case Option::help:
        return printHelp(out);
    case Option::version:
        return printVersion(out);
    case Option::dialogue:  // run's own
    case Option::json:      // never c.mode: an option of --check's
    case Option::form:      // never c.mode: an option of the modes'
    case Option::letters:   // never c.mode: options of --exercise's
    case Option::length:
    case Option::roster:  // never c.mode: options of --check's
    case Option::csv:
    case Option::summary:
    case Option::gradescope:
    case Option::prairielearn:
    case Option::coderunner:
    case Option::visibility:
    case Option::feedback:
    case Option::feedbackLevel:
    case Option::scoreRule:  // never c.mode: an option of --check's
        break;
    }
    return trouble;
}

// run runs what c asks for on the standard descriptors and returns the exit
// status; every session ends by endSession.
int run(const Command& c, Output& out, bool terminal) {
    if (c.mode == Option::exercise && readsItsOwnOutput()) {
        // Its ids would be read back from its own rows, without end.
        says({"standard input is standard output"});
        return trouble;
    }
    if (c.mode != Option::dialogue) {
        // Inside the modes' handler too: the copies of the operands.
        const int status = finished(out, [&] { return runMode(c, out); });
        endSession(standardInputLeft());
        return status;
    }
    if (readsItsOwnOutput()) {
        says({"standard input is standard output"});
        return trouble;
    }
    // Descriptors, not the standard streams: the dialogue needs to know when
    // it is about to wait, and what a failed read or write was.
    Input in(STDIN_FILENO, flushing(out), terminal);
    const int status = dialogue(in, out);
    endSession(!in.eof());
    return status;
}

// start parses the arguments and runs what they ask for, or says the usage
// error; returns the exit status.
int start(int argc, char** argv, Output& out, bool terminal) {
    const Command c = parse(argc, argv);
    if (!c.error.empty()) {
        says({c.error}, usageHint);
        return trouble;
    }
    return run(c, out, terminal);
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit then fails the write with EFBIG, which is said,
    // instead of killing the process silently.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool terminal = isatty(STDOUT_FILENO);
    Output out(STDOUT_FILENO, terminal);  // writes nothing until written to
    int status = trouble;
    try {
        status = start(argc, argv, out, terminal);
    } catch (const std::bad_alloc&) {
        // The arguments' copies, made before any mode has its handler.
        status = finished(out, [&] {
            out << "** not enough memory" << eol;
            return trouble;
        });
    }
    if (out.error()) {
        says({"cannot write standard output: ", std::strerror(out.error())});
        return trouble;
    }
    return status;
}
