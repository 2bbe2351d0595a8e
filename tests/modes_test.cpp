// The promises the dialogue makes, kept by every mode through the real
// executable: a paste left over on a terminal is discarded, however long,
// not run by the shell; a session in the background ends instead of
// stopping, and leaves the foreground's typing alone; memory that cannot be
// had is one "** " line and status 2 at any address-space limit; --check
// never reads the file its lines go to. Also the usage errors, whose
// arguments are escaped and whose hints suggest only commands that bash runs
// as shown, and --dot's labels and title, which never read alike.
#include "automaton.h"
#include "child.h"
#include "enter.h"
#include "scratch.h"
#include "screen.h"
#include "shown.h"
#include "table_files.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string keyOf(const std::string& pat) { return values(automatonOf(pat), pat.size()); }

// sh -c script on plain pipes, its standard error apart.
ChildResult shell(const std::string& script) {
    SpawnOptions opts;
    opts.program = "/bin/sh";
    opts.args = {"-c", script};
    const Spawned child = spawn(opts);
    if (child.pid < 0) return {};
    return collect(child.pid, child.pipes, "", false, 30);
}

// Pasted into the terminal while the program reads a table of ab: the
// value x ends the table, and the lines after it are left in the queue.
const std::string paste = "1 1 x 2\n0 2 0 0\ntouch PWNED\n";

TEST(Modes, PasteLeftOverIsNeverRunByTheShell) {
    Scratch s;
    s.put("key", keyOf("ab"));
    const struct {
        std::string args, paste, line;  // line: what the program says of the paste
    } cases[] = {
        {"", "ab\n" + paste, "is not a 32-bit integer: \"x\""},
        {"--check ab", paste, "-: ** value 3 is not a 32-bit integer: \"x\""},
        {"--check ab -", paste, "-: ** value 3 is not a 32-bit integer: \"x\""},
        {"--check ab key -", paste, "-: ** value 3 is not a 32-bit integer: \"x\""},
        {"--dot ab", paste, "-: ** value 3 is not a 32-bit integer: \"x\""},
        {"--dot ab -", paste, "-: ** value 3 is not a 32-bit integer: \"x\""},
        // Read past the table's end, the values over it refused at a word.
        {"--check ab", "1 1 0 2 5 x\n0 2\ntouch PWNED\n", "-: ** value 6 is not a 32-bit integer: \"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kmp-dfa " + c.args);
        fs::remove(s.dir + "/PWNED");
        // After the program a shell reads the terminal, as the user's would:
        // whatever of the paste is left there, it runs.
        Screen t(onShell("/bin/sh", "cd " + s.dir + " && " KMP_DFA_EXE " " + c.args + "; echo program-ended; exec sh",
                         true));
        t.type(c.paste);
        ASSERT_TRUE(t.waitFor(c.line)) << t.screen;
        ASSERT_TRUE(t.waitFor("program-ended")) << t.screen;
        // Typed now, the shell runs it: its output, 42, is not in what is typed.
        t.type("echo shell-$((6*7)); exit\n");
        ASSERT_TRUE(t.waitFor("shell-42")) << t.screen;
        EXPECT_EQ(t.exitStatus(), 0) << t.screen;
        EXPECT_FALSE(fs::exists(s.dir + "/PWNED")) << t.screen;
    }
}

// A paste far longer than the terminal's input queue, written at once into
// an interactive bash's terminal while the program reads it: a refused
// value, 150 lines of values, then a command. The terminal goes on feeding
// the paste after the program has stopped; all of it must end in the
// program, none in the shell, which would say "1: command not found" for
// each line of values and run the command.
TEST(Modes, LongPasteEndsInTheProgramNotTheShell) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "needs bash";
    Scratch s;
    const std::string file = s.dir + "/FILE";
    std::string lines;
    for (int k = 0; k < 150; ++k) {
        for (int v = 0; v < 40; ++v) lines += v % 2 ? "0 " : "1 ";
        lines.back() = '\n';
    }
    const std::string rest = "x 1 0 2\n" + lines + "touch " + file + "\n";
    const struct {
        std::string args, paste, line;  // line: what the program says of the paste
    } cases[] = {
        {"", "ab\n" + rest, "is not a 32-bit integer: \"x\""},
        {"--check ab -", rest, "-: ** value 1 is not a 32-bit integer: \"x\""},
        {"--dot ab", rest, "-: ** value 1 is not a 32-bit integer: \"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kmp-dfa " + c.args);
        ASSERT_GT(c.paste.size(), 12000u);
        fs::remove(file);
        SpawnOptions opts;
        opts.pty = true;
        opts.program = "/bin/bash";
        opts.args = {"--norc", "--noprofile", "-i"};
        Screen t(opts);
        // What the shell prints, 42 and 48, is not in what is typed. With no
        // HISTFILE the shell keeps no history of the test's lines at exit.
        t.type("unset HISTFILE; echo $((6*7))-started; " KMP_DFA_EXE " " + c.args + "; echo $((6*8))-ended\n");
        ASSERT_TRUE(t.waitFor("42-started")) << t.screen;
        t.type(c.paste);
        ASSERT_TRUE(t.waitFor(c.line)) << t.screen;
        ASSERT_TRUE(t.waitFor("48-ended")) << t.screen;
        const std::size_t ended = t.screen.size();
        t.type("echo $((6*9))-alive; exit\n");
        ASSERT_TRUE(t.waitFor("54-alive")) << t.screen;
        EXPECT_EQ(t.exitStatus(), 0) << t.screen;
        EXPECT_EQ(t.screen.find("command not found", ended), std::string::npos) << t.screen.substr(ended);
        EXPECT_FALSE(fs::exists(file)) << t.screen.substr(ended);
    }
}

// Each mode run in the background, where a read of the terminal fails, and
// the line it then ends with.
const struct {
    std::string args, line;
} backgroundCases[] = {
    {"", "** cannot read standard input: Input/output error"},
    {"--check ab", "-: ** cannot read: Input/output error"},
    {"--dot ab", "-: ** cannot read: Input/output error"},
};

TEST(Modes, SessionInTheBackgroundEndsWithoutStopping) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "needs bash for its job control";
    for (const auto& c : backgroundCases) {
        SCOPED_TRACE("kmp-dfa " + c.args);
        // In a job of its own, away from the terminal's foreground: with
        // SIGTTIN ignored its read fails, and a stop would show as 150
        // (128 + SIGTTOU).
        Screen t(onShell("/bin/bash",
                         "set -m; (trap '' TTIN; exec " KMP_DFA_EXE " " + c.args + ") & wait $!; echo status=$?",
                         true));
        ASSERT_TRUE(t.waitFor(c.line)) << t.screen;
        ASSERT_TRUE(t.waitFor("status=")) << t.screen;
        EXPECT_TRUE(t.waitFor("2\r\n")) << t.screen;
        EXPECT_EQ(t.exitStatus(), 0) << t.screen;
    }
}

// A session in the background that ends with its input unread leaves the
// terminal's queue alone: what is typed there is the foreground's, here a
// line typed ahead for the shell, which the shell then runs.
TEST(Modes, SessionInTheBackgroundLeavesTheForegroundsTypingAlone) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "needs bash for its job control";
    for (const auto& c : backgroundCases) {
        SCOPED_TRACE("kmp-dfa " + c.args);
        Scratch s;
        const std::string go = s.dir + "/go";
        // The job starts the program once the line is typed; the shell, in
        // the foreground, waits for it and then reads the line and runs it.
        Screen t(onShell("/bin/bash",
                         "set -m; (trap '' TTIN; until [ -e " + go + " ]; do sleep 0.01; done; exec " KMP_DFA_EXE " " +
                             c.args +
                             ") & echo $((6*7))-ready; wait $!; echo status=$?; read -r -t 5 line; eval \"$line\"",
                         true));
        ASSERT_TRUE(t.waitFor("42-ready")) << t.screen;
        t.type("echo typed-$((6*9))\n");
        ASSERT_TRUE(t.waitFor("echo typed-$((6*9))")) << t.screen;  // the terminal's echo: it is in the queue
        s.put("go", "");
        ASSERT_TRUE(t.waitFor(c.line)) << t.screen;
        ASSERT_TRUE(t.waitFor("status=2")) << t.screen;
        EXPECT_TRUE(t.waitFor("typed-54")) << t.screen;
        EXPECT_EQ(t.exitStatus(), 0) << t.screen;
    }
}

// Sweeps the address-space limit in steps of 64 KiB from where the program
// first runs args on input, and holds every step to the answer the program
// gives without a limit, or to one line and status 2, never a word on
// standard error: "NAME: ** not enough memory ...", or the entry point's
// "** not enough memory" for the arguments' copies. Each of the lines
// mustSee, which name the buffers the sweep is for, must come up at some
// step. The sweep ends once a few steps in a row give the answer. Below
// where it starts, the loader or the C++ runtime fails (it needs memory to
// throw at all), which no program can say in a line.
void sweep(const std::vector<std::string>& args, const std::string& input, const std::string& name,
           const std::vector<std::string>& mustSee) {
#ifdef KMP_DFA_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
    constexpr std::uint64_t step = 64 << 10, most = 64 << 20;
    ChildOptions opt;
    opt.args = args;
    opt.noCore = true;
    const ChildResult answer = runChild(input, opt);
    ASSERT_EQ(answer.err, "");
    std::uint64_t from = 2 << 20;
    for (;; from += step) {
        ASSERT_LT(from, most) << "the program never starts";
        opt.addressSpace = from;
        const ChildResult r = runChild(input, opt);
        if (r.signal == 0 && r.status != 127 && r.err.empty()) break;
    }
    std::set<std::string> seen;
    int inARow = 0;
    for (std::uint64_t limit = from; inARow < 3; limit += step) {
        SCOPED_TRACE(std::to_string(limit >> 10) + " KiB, from " + std::to_string(from >> 10));
        ASSERT_LT(limit, most) << "no answer under any limit";
        opt.addressSpace = limit;
        const ChildResult r = runChild(input, opt);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.err, "");
        if (r.status == answer.status && r.out == answer.out) {
            ++inARow;
            continue;
        }
        inARow = 0;
        seen.insert(r.out);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.rfind(name + ": ** not enough memory ", 0) == 0 || r.out == "** not enough memory\n")
            << r.out.substr(0, 200);
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out.substr(0, 200);
    }
    for (const std::string& line : mustSee) EXPECT_EQ(seen.count(line + "\n"), 1u) << line;
}

TEST(Modes, CheckAtEveryAddressSpaceLimit) {
    // 200,002 entries: the table is 800 KB, the read buffer 1 MiB.
    const std::string pat = std::string(100'000, 'a') + "b";
    Scratch s;
    const std::string key = s.put("key", keyOf(pat));
    const std::string reading = ": ** not enough memory to read the table";
    sweep({"--check", pat, key}, "", key, {key + reading});
    // The table from standard input, and an empty file.
    sweep({"--check", pat}, keyOf(pat), "-", {"-" + reading});
    sweep({"--check", pat, "/dev/null"}, "", "/dev/null", {"/dev/null" + reading});
}

TEST(Modes, DotAtEveryAddressSpaceLimit) {
    // 200,002 entries, every one a stray of its own: the table, the
    // automaton and the list of strays are 800 KB each, and the last two
    // together more than the read buffer given back before them.
    const std::string pat = std::string(100'000, 'a') + "b";
    std::vector<std::int32_t> cells(2 * pat.size());
    for (std::size_t e = 0; e < cells.size(); ++e) cells[e] = static_cast<std::int32_t>(1'000'000 + e);
    sweep({"--dot", pat}, values(cells, pat.size()), "-",
          {"-: ** not enough memory to read the table", "-: ** not enough memory to draw the table"});
}

// Runs script in a directory that holds key, the right table of ababac,
// and f, a copy of it, and returns what it ran and what f holds after.
struct OwnOutput {
    ChildResult run;
    std::string f;
};
OwnOutput withOwnOutput(const std::string& script) {
    Scratch s;
    const std::string key = keyOf("ababac");
    s.put("key", key);
    s.put("f", key);
    OwnOutput o;
    o.run = shell("cd " + s.dir + " && " + script);
    o.f = slurp(s.dir + "/f");
    return o;
}

TEST(Modes, CheckNeverReadsItsOwnOutput) {
    const std::string key = keyOf("ababac"), right = "key: the KMP automaton\n";
    const std::string k = KMP_DFA_EXE " --check ababac ";
    const struct {
        std::string script, lines;  // lines: what the program writes, all of it to f
        bool overwrites;            // f is written from its start, not appended to
    } cases[] = {
        {k + "key f >> f", right + "f: ** the file is standard output\n", false},
        {k + "f key >> f", "f: ** the file is standard output\n" + right, false},
        {k + "key f 1<> f", right + "f: ** the file is standard output\n", true},
        {"ln f g && " + k + "key g >> f", right + "g: ** the file is standard output\n", false},
        {k + "key - < f >> f", right + "-: ** standard input is standard output\n", false},
        {k + "- < f 1<> f", "-: ** standard input is standard output\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const OwnOutput o = withOwnOutput(c.script + "; echo $?");
        EXPECT_EQ(o.run.out, "2\n");
        EXPECT_EQ(o.run.err, "");
        // Nothing was read of f: its table is as it was, the lines after or
        // over it.
        const std::string f = c.overwrites ? c.lines + key.substr(std::min(key.size(), c.lines.size())) : key + c.lines;
        EXPECT_EQ(o.f, f);
    }
    // The same file as input but not as output is a table like any other.
    const OwnOutput o = withOwnOutput(k + "f - < f > out; echo $?; cat out");
    EXPECT_EQ(o.run.out, "0\nf: the KMP automaton\n-: the KMP automaton\n");
}

// escapedModel: bytes as the program's lines quote them, written here from
// their description: printable ASCII as itself but " and \ as \" and \\,
// any other byte as \xHH.
std::string escapedModel(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += {'\\', c};
        } else if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out;
}

// blankModel: whether c is whitespace as a pattern may not hold it: a blank,
// a tab, a line end, a vertical tab, a form feed or a carriage return.
bool blankModel(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// printableLines: whether s is lines of printable ASCII.
bool printableLines(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); });
}

// Usage errors quote an argument with its bytes escaped, wherever it sits:
// none reaches the terminal raw, whether it would set its title or colour.
TEST(Modes, UsageErrorsEscapeEveryArgument) {
    const std::string tail = "\nTry 'kmp-dfa --help' for more information.\n";
    const struct {
        std::vector<std::string> args;
        std::string err;  // the first line, without "kmp-dfa: "
    } cases[] = {
        {{"\x1b]0;TITLE\a"},
         "unexpected argument '\\x1B]0;TITLE\\x07' (to check a table: kmp-dfa --check $'\\x1B]0;TITLE\\x07' FILE)"},
        {{"--check", "a\x1b[31m b", "f"}, "the PATTERN 'a\\x1B[31m b' holds whitespace; a pattern is one word"},
        {{"--check", "a\tb\x9b"}, "the PATTERN 'a\\x09b\\x9B' holds whitespace; a pattern is one word"},
        {{"--\x1b[2J"}, "unknown option '--\\x1B[2J'"},
        {{"-\xff"}, "unknown option '-\\xFF' (a PATTERN that starts with '-' goes after '--')"},
        {{"--automaton", "ab", "\r\x1b[K"}, "unexpected argument '\\x0D\\x1B[K' (--automaton takes a PATTERN only)"},
        {{"--", "a\"\\b"}, "unexpected argument 'a\\\"\\\\b' (to check a table: kmp-dfa --check 'a\"\\b' FILE)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ChildOptions opt;
        opt.args = c.args;
        const ChildResult r = runChild("", opt);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "kmp-dfa: " + c.err + tail);
    }
}

// suggestedWords: the words bash gives the command a usage error suggests,
// run as it is shown with kmp-dfa a function that prints them, each ended
// by a NUL.
std::string suggestedWords(const std::string& command) {
    SpawnOptions opts;
    opts.program = "/bin/bash";
    opts.args = {"-c", "kmp-dfa() { printf '%s\\0' \"$@\"; }\n" + command};
    const Spawned child = spawn(opts);
    if (child.pid < 0) return "(bash did not start)";
    const ChildResult r = collect(child.pid, child.pipes, "", false, 30);
    return r.err.empty() ? r.out : "(bash said) " + r.err;
}

// Random words of every byte but NUL (which no argument holds), the
// shell's own bytes among them: the usage error quotes each escaped, and
// the command it suggests gives bash back the very word.
TEST(Modes, SuggestedCommandsGiveBashTheArgumentBack) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "needs bash";
    std::mt19937 rng(3505);
    const std::string shellBytes = "'\"\\$`!*?[]{}()<>|&;~#=%^ -";
    std::string every, everyButBlanks;
    for (int c = 1; c < 256; ++c) {
        every += static_cast<char>(c);
        if (!blankModel(static_cast<char>(c))) everyButBlanks += static_cast<char>(c);
    }
    std::vector<std::string> words = {
        every, everyButBlanks, "-\x01", std::string("\x80") + "A", std::string("\x01") + "F0", "'", "\\", "\\x41"};
    while (words.size() < 120) {
        std::string w;
        const std::size_t n = 1 + rng() % 10;
        while (w.size() < n)
            w += rng() % 2 ? shellBytes[rng() % shellBytes.size()] : static_cast<char>(1 + rng() % 255);
        words.push_back(w);
    }
    int suggested = 0;
    for (const std::string& w : words) {
        SCOPED_TRACE(testing::PrintToString(w));
        ChildOptions opt;
        opt.args = {"--", w};
        const ChildResult r = runChild("", opt);
        EXPECT_EQ(r.status, 2);
        ASSERT_TRUE(printableLines(r.err)) << r.err;
        const std::string lead = "kmp-dfa: unexpected argument '" + escapedModel(w) + "'";
        ASSERT_EQ(r.err.compare(0, lead.size(), lead), 0) << r.err;
        const std::string line = r.err.substr(0, r.err.find('\n'));
        const bool blank = std::any_of(w.begin(), w.end(), blankModel);
        if (blank) {
            EXPECT_EQ(line, lead);
            continue;
        }
        const std::string open = " (to check a table: ", close = ")";
        ASSERT_EQ(line.compare(lead.size(), open.size(), open), 0) << line;
        ASSERT_EQ(line.back(), ')') << line;
        const std::string command = line.substr(lead.size() + open.size(), line.size() - lead.size() - open.size() - 1);
        const std::string want =
            std::string("--check") + '\0' + (w[0] == '-' ? std::string("--") + '\0' : "") + w + '\0' + "FILE" + '\0';
        EXPECT_EQ(suggestedWords(command), want) << command;
        ++suggested;
    }
    EXPECT_GT(suggested, 60);
}

TEST(Modes, UsageHintsSuggestOnlyWhatWorks) {
    const struct {
        std::string pat, hint;  // hint: the line's parenthesis, "" for none
    } cases[] = {
        {"ab", " (to check a table: kmp-dfa --check ab FILE)"},
        {"-ab", " (to check a table: kmp-dfa --check -- -ab FILE)"},
        {"a*b", " (to check a table: kmp-dfa --check 'a*b' FILE)"},
        {"it's", " (to check a table: kmp-dfa --check 'it'\\''s' FILE)"},
        {"$x;y", " (to check a table: kmp-dfa --check '$x;y' FILE)"},
        {"", ""},
        {"a b", ""},
        {"a\tb", ""},
    };
    Scratch s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pat);
        ChildOptions opt;
        opt.args = {"--", c.pat};
        const ChildResult r = runChild("", opt);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "kmp-dfa: unexpected argument '" + escapedModel(c.pat) + "'" + c.hint +
                             "\nTry 'kmp-dfa --help' for more information.\n");
        if (c.hint.empty()) continue;
        // The command suggested, run by a shell on the right table, accepts it.
        const std::string prefix = " (to check a table: kmp-dfa", suffix = " FILE)";
        const std::string operands = c.hint.substr(prefix.size(), c.hint.size() - prefix.size() - suffix.size());
        const std::string key = s.put("key", keyOf(c.pat));
        const ChildResult run = shell(KMP_DFA_EXE + operands + " " + key + "; echo $?");
        EXPECT_EQ(run.out, key + ": the KMP automaton\n0\n");
    }
}

// decode: the letters of a DOT label as --dot writes them, or "?" when the
// label cannot be read back: letters between commas, each one byte or
// 0xHH, with " and \ escaped.
std::string decode(const std::string& label) {
    std::string letters;
    std::istringstream pieces(label);
    for (std::string piece; std::getline(pieces, piece, ',');) {
        if (piece.size() == 2 && piece[0] == '\\')
            letters += piece[1];
        else if (piece.size() == 4 && piece.compare(0, 2, "0x") == 0)
            letters += static_cast<char>(std::stoi(piece.substr(2), nullptr, 16));
        else if (piece.size() == 1)
            letters += piece;
        else
            return "?";
    }
    return letters;
}

TEST(Modes, DotLabelsReadBackAsTheirLetters) {
    // Letters that could be read as a comma, a separator or a byte in hex.
    std::mt19937 rng(26);
    const std::string alphabet = ",0x2C\"\\\x80";
    for (int round = 0; round < 30; ++round) {
        std::string pat;
        while (pat.size() < 3 + rng() % 6) pat += alphabet[rng() % alphabet.size()];
        const std::string letters = distinctLetters(pat);
        const std::size_t m = pat.size();
        std::vector<std::int32_t> cells(letters.size() * m);
        for (std::int32_t& v : cells) v = static_cast<std::int32_t>(rng() % 3);  // states alike, so letters share edges
        ChildOptions opt;
        opt.args = {"--dot", "--", pat};
        const ChildResult r = runChild(values(cells, m), opt);
        ASSERT_EQ(r.status, 0) << r.out;
        // Each edge of the table's own entries, right or wrong, back to its letters.
        const std::vector<std::int32_t> A = kmpAutomaton(pat, letters);
        std::istringstream lines(r.out);
        int edges = 0;
        for (std::string line; std::getline(lines, line);) {
            int j = 0, to = 0, open = 0;
            if (std::sscanf(line.c_str(), "  \"%d\" -> \"%d\" [label=\"%n", &j, &to, &open) != 2 || open == 0) continue;
            // The label up to its closing quote, past the escaped ones.
            std::size_t close = static_cast<std::size_t>(open);
            while (close < line.size() && line[close] != '"') close += line[close] == '\\' ? 2 : 1;
            const std::string text = line.substr(static_cast<std::size_t>(open), close - open);
            if (line.find("darkgreen") != std::string::npos) continue;  // the automaton's
            std::string want;
            const bool wrong = line.find("color=red") != std::string::npos;
            for (std::size_t k = 0; k < letters.size(); ++k) {
                const std::int32_t v = cells[k * m + j];
                if (v == to && (v != A[k * m + j]) == wrong) want += letters[k];
            }
            EXPECT_EQ(decode(text), want) << line;
            ++edges;
        }
        EXPECT_GT(edges, 0) << r.out;
    }
}

// unquote: the bytes of a quote as the program's lines write it, "..."
// with \xHH, \" and \\, read from the start of text; the rest of text
// after its closing quote in rest. Empty with rest "?" when text does not
// start with such a quote.
std::string unquote(const std::string& text, std::string& rest) {
    rest = "?";
    if (text.empty() || text[0] != '"') return "";
    std::string bytes;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            rest = text.substr(i + 1);
            return bytes;
        }
        if (c < 0x20 || c > 0x7e) return "";
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            bytes += text[++i];
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(text[i + 2]) &&
                   std::isxdigit(text[i + 3]) && !std::islower(text[i + 2]) && !std::islower(text[i + 3])) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            return "";
        }
    }
    return "";
}

// The graph's title names its pattern so that it reads back byte for byte,
// as its lines quote a word: byte 0xC3 apart from a pattern spelled 0xC3.
TEST(Modes, DotTitleReadsBackAsItsPattern) {
    std::mt19937 rng(35);
    const std::string alphabet = "0xC3\"\\\xC3\x01\x7f,: ";
    std::vector<std::string> pats = {"\xC3", "0xC3", "\\xC3", "\"", "a\\", "\\\""};
    while (pats.size() < 60) {
        std::string pat;
        while (pat.size() < 1 + rng() % 6) {
            const char c = alphabet[rng() % alphabet.size()];
            if (c != ' ') pat += c;
        }
        pats.push_back(pat);
    }
    std::set<std::string> titles;
    for (const std::string& pat : pats) {
        SCOPED_TRACE(testing::PrintToString(pat));
        ChildOptions opt;
        opt.args = {"--dot", "--", pat};
        const std::vector<std::int32_t> zeros(distinctLetters(pat).size() * pat.size(), 0);
        const ChildResult r = runChild(values(zeros, pat.size()), opt);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string lead = "digraph kmp {\n  rankdir=LR;\n  label=\"";
        ASSERT_EQ(r.out.compare(0, lead.size(), lead), 0) << r.out;
        const std::size_t end = r.out.find("\";\n", lead.size());
        ASSERT_NE(end, std::string::npos) << r.out;
        const std::string label = r.out.substr(lead.size(), end - lead.size());
        titles.insert(label);
        // The label as Graphviz shows it: \" and \\ each one byte.
        std::string shown;
        for (std::size_t i = 0; i < label.size(); ++i) {
            ASSERT_NE(label[i], '"') << label;
            if (label[i] == '\\') {
                ASSERT_TRUE(i + 1 < label.size() && (label[i + 1] == '"' || label[i + 1] == '\\')) << label;
            }
            shown += label[i] == '\\' ? label[++i] : label[i];
        }
        std::string rest;
        EXPECT_EQ(unquote(shown, rest), pat) << shown;
        EXPECT_EQ(rest, ": edges to state 0 are left out but for wrong entries") << shown;
    }
    EXPECT_EQ(titles.size(), std::set<std::string>(pats.begin(), pats.end()).size());
}

// A file's name in a mode's memory line is escaped as in every other line,
// every byte value among them, and written with no memory of its own.
TEST(Modes, NamesInMemoryLinesAreEscapedAsEverywhere) {
    std::string name;
    for (int c = 0; c < 256; ++c) name += static_cast<char>(c);
    std::string escaped;
    escapeInto(escaped, name);
    Captured line;
    EXPECT_EQ(noMemory(name, forTable, line.out), status::trouble);
    EXPECT_EQ(line.str(), escaped + ": ** not enough memory " + std::string(forTable) + "\n");
}

}  // namespace
