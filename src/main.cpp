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
#include "input.h"
#include "output.h"
#include "dialogue.h"
#include "modes.h"
#include "rules.h"

#include <getopt.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using status::trouble;

// says writes one line to standard error and then more, if given, as it
// stands; nothing else is ever written there.
void says(const std::string& line, std::string_view more = {}) {
    const std::string whole = "kmp-dfa: " + line + "\n" + std::string(more);
    [[maybe_unused]] const ssize_t told = write(STDERR_FILENO, whole.data(), whole.size());
}

constexpr std::string_view usageHint = "Try 'kmp-dfa --help' for more information.\n";

// The options, each a mode of its own; val is the Mode. Made from the
// forms, so that the parser and the help read one table.
struct Options {
    option list[std::size(forms) + 1] = {};
    Options() {
        for (std::size_t k = 0; k < std::size(forms); ++k)
            list[k] = {forms[k].name, no_argument, nullptr, static_cast<int>(forms[k].mode)};
    }
};

std::string optionName(Mode mode) {
    const Form* f = formOf(mode);
    return f ? f->name : "";
}

// What the arguments ask for: a mode and its operands, or a usage error.
struct Command {
    Mode mode = Mode::dialogue;
    std::vector<std::string> operands;  // the PATTERN, then the FILEs
    std::string error;                  // the usage error's line, or empty
};

// unexpected: the usage error for the operand at, one more than mode takes.
std::string unexpected(Mode mode, const std::string& at) {
    std::string why;
    switch (mode) {
    case Mode::dialogue:
        why = "to check a table: kmp-dfa --check " + std::string(at[0] == '-' ? "-- " : "") + at + " FILE";
        break;
    default:
        const Form* f = formOf(mode);
        why = *f->tooMany ? f->tooMany : "--" + optionName(mode) + " takes no argument";
    }
    return "unexpected argument '" + at + "' (" + why + ")";
}

// refused: the usage error for arg, which getopt_long refused; optopt is
// what it set: the option's Mode for a known long option given a value.
std::string refused(const std::string& arg, int optopt) {
    if (arg.rfind("--", 0) == 0) {
        if (optopt) return "option '--" + optionName(static_cast<Mode>(optopt)) + "' takes no value";
        return "unknown option '" + arg + "'";
    }
    return "unknown option '" + arg + "' (a PATTERN that starts with '-' goes after '--')";
}

Command parse(int argc, char** argv) {
    Command c;
    opterr = 0;  // the errors are said here, in the program's words
    static const Options options;
    for (;;) {
        const int at = optind;  // the argument getopt_long is looking at
        const int got = getopt_long(argc, argv, "+", options.list, nullptr);
        if (got == -1) break;
        if (got == '?') return {c.mode, {}, refused(argv[at], optopt)};
        if (c.mode != Mode::dialogue)
            return {c.mode, {}, "only one of --check, --automaton, --dot, --help and --version may be given"};
        c.mode = static_cast<Mode>(got);
    }
    c.operands.assign(argv + optind, argv + argc);
    const Form* f = formOf(c.mode);
    const std::size_t most = f ? f->most : 0;
    if (f && f->pattern && c.operands.empty())
        c.error = "--" + optionName(c.mode) + " needs a PATTERN";
    else if (c.operands.size() > most)
        c.error = unexpected(c.mode, c.operands[most]);
    else if (f && f->pattern)
        c.error = patternTrouble(c.operands[0]);
    return c;
}

// readsItsOwnOutput: whether standard input is the regular file standard
// output writes, with input left to read, as in kmp-dfa < f >> f. The
// dialogue would read its reports back as texts, and the file would grow
// until the disk is full. The test is cat's.
bool readsItsOwnOutput() {
    struct stat in, out;
    if (fstat(STDIN_FILENO, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
    if (!S_ISREG(in.st_mode) || in.st_dev != out.st_dev || in.st_ino != out.st_ino) return false;
    return lseek(STDIN_FILENO, 0, SEEK_CUR) < in.st_size;
}

// run runs what c asks for on the standard descriptors and returns the exit
// status.
int run(const Command& c, Output& out, bool terminal) {
    const std::string pat = c.operands.empty() ? "" : c.operands[0];
    switch (c.mode) {
    case Mode::check:
        return checkTables(pat, {c.operands.begin() + 1, c.operands.end()}, out);
    case Mode::automaton:
        return printAutomaton(pat, out);
    case Mode::dot:
        return drawTable(pat, c.operands.size() > 1 ? c.operands[1] : "-", out);
    case Mode::help:
        return printHelp(out);
    case Mode::version:
        return printVersion(out);
    case Mode::dialogue:
        break;
    }
    if (readsItsOwnOutput()) {
        says("standard input is standard output");
        return trouble;
    }
    // Descriptors, not the standard streams: the dialogue needs to know when
    // it is about to wait, and what a failed read or write was.
    Input in(STDIN_FILENO, flushing(out), terminal);
    const int status = dialogue(in, out);
    // A session that ended before its input did (a refused value in a pasted
    // table, say) leaves the rest of a paste in the terminal's queue, where
    // the shell would run it as commands.
    if (!in.eof() && isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const Command c = parse(argc, argv);
    if (!c.error.empty()) {
        says(c.error, usageHint);
        return trouble;
    }
    // A file-size limit then fails the write with EFBIG, which is said,
    // instead of killing the process silently.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool terminal = isatty(STDOUT_FILENO);
    Output out(STDOUT_FILENO, terminal);
    const int status = run(c, out, terminal);
    if (out.error()) {
        says(std::string("cannot write standard output: ") + std::strerror(out.error()));
        return trouble;
    }
    return status;
}
