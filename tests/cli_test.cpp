// The command line through the real executable: which arguments are taken
// and which are usage errors, --check's lines and statuses held against the
// dialogue's verdict, --automaton as an answer key, and --dot's graphs.
#include "automaton.h"
#include "child.h"
#include "enter.h"
#include "json_parse.h"
#include "scratch.h"
#include "session.h"
#include "shown.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

ChildResult kmpDfa(const std::vector<std::string>& args, const std::string& input = "") {
    ChildOptions opt;
    opt.args = args;
    return runChild(input, opt);
}

const std::string hint = "Try 'kmp-dfa --help' for more information.\n";

TEST(Cli, Arguments) {
    const std::string ab = "1 1 0 2\n";  // the automaton of ab
    const struct {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;  // the whole output, or its start when prefix
        bool prefix;      // out is only the output's start
        std::string err;
        bool dialogue;  // the output is the dialogue's on input
    } cases[] = {
        {{}, "ab\n" + ab, 0, "", false, "", true},
        {{"--"}, "ab\n" + ab, 0, "", false, "", true},
        {{"--help"},
         "",
         0,
         "usage: kmp-dfa\n"
         "       kmp-dfa --check [--json] [--score-rule R] [--csv[=FORMAT]]\n"
         "                       [--roster FILE] [--summary] [--gradescope]\n"
         "                       [--prairielearn] [--coderunner] [--visibility V]\n"
         "                       [--feedback DIR] [--feedback-level N] [--form F]\n"
         "                       PATTERN [FILE...]\n",
         true,
         "",
         false},
        {{"--version"}, "", 0, "kmp-dfa " KMP_DFA_VERSION "\n", false, "", false},
        {{"--automaton", "ababac"}, "", 0, "1 1 3 1 5 1\n0 2 0 4 0 4\n0 0 0 0 0 6\n", false, "", false},
        // The answer key in every form, as the textbooks give ababac's.
        {{"--automaton", "--form", "dfa", "ababac"},
         "",
         0,
         "1 1 3 1 5 1\n0 2 0 4 0 4\n0 0 0 0 0 6\n",
         false,
         "",
         false},
        {{"--automaton", "--form=dfa-match", "ababac"},
         "",
         0,
         "1 1 3 1 5 1 1\n0 2 0 4 0 4 0\n0 0 0 0 0 6 0\n",
         false,
         "",
         false},
        {{"--automaton", "--form", "pi", "ababac"}, "", 0, "0 0 1 2 3 0\n", false, "", false},
        {{"--form", "next", "--automaton", "ababac"}, "", 0, "-1 0 0 1 2 3\n", false, "", false},
        {{"--automaton", "--form", "next1", "ababac"}, "", 0, "0 1 1 2 3 4\n", false, "", false},
        {{"--automaton", "--form", "nextval", "ababac"}, "", 0, "-1 0 -1 0 -1 3\n", false, "", false},
        {{"--automaton", "--form", "nextval1", "abaabcac"}, "", 0, "0 1 0 2 1 3 0 2\n", false, "", false},
        {{"--automaton", "--form", "pi", "a"}, "", 0, "0\n", false, "", false},
        {{"--automaton", "--form", "auto", "ab"},
         "",
         2,
         "",
         false,
         "kmp-dfa: --automaton prints one form: --form auto is for a table read\n",
         false},
        {{"--automaton", "--form", "PI", "ab"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unknown form \"PI\" (dfa, dfa-match, pi, next, next1, nextval, nextval1, or auto)\n",
         false},
        {{"--automaton", "--form"}, "", 2, "", false, "kmp-dfa: option '--form' needs a value F\n", false},
        {{"--check", "--score-rule", "STRICT", "ab"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unknown score rule \"STRICT\" (follow-through or strict)\n",
         false},
        {{"--check", "--score-rule"}, "", 2, "", false, "kmp-dfa: option '--score-rule' needs a value R\n", false},
        {{"--automaton", "--score-rule=strict", "ab"},
         "",
         2,
         "",
         false,
         "kmp-dfa: --score-rule goes with --check, before its PATTERN\n",
         false},
        {{"--check", "--score-rule=strict", "ab"}, ab, 0, "-: the KMP automaton\n", false, "", false},
        {{"--form", "pi"},
         "",
         2,
         "",
         false,
         "kmp-dfa: --form goes with --check, --automaton or --dot, before its PATTERN\n",
         false},
        {{"--check", "--form", "pi", "ab"},
         "0 0\n",
         0,
         "-: this pattern's failure function, \xCF\x80; it gives the KMP automaton (a: 1 1, b: 0 2)\n",
         false,
         "",
         false},
        {{"--version", "--form", "pi"},
         "",
         2,
         "",
         false,
         "kmp-dfa: --form goes with --check, --automaton or --dot, before its PATTERN\n",
         false},
        {{"--check", "ab"}, ab, 0, "-: the KMP automaton\n", false, "", false},
        {{"--check", "ab", "-"}, ab, 0, "-: the KMP automaton\n", false, "", false},
        // Standard input twice: read to its end the first time, and still
        // open (not closed with the file) the second.
        {{"--check", "ab", "-", "-"}, ab, 2, "-: the KMP automaton\n-: ** empty\n", false, "", false},
        {{"--ch", "ab"}, ab, 0, "-: the KMP automaton\n", false, "", false},
        {{"--check", "ab"},
         "1 1 0 0\n",
         1,
         "-: differs in 1 of 4 entries: b at 1 is 0, should be 2; shortest text ab\n",
         false,
         "",
         false},
        {{"--dot", "ab"}, ab, 0, "digraph kmp {\n", true, "", false},
        {{"--dot", "ab", "-"}, ab, 0, "digraph kmp {\n", true, "", false},
        {{"--dot", "ab"},
         "1 1 0",
         2,
         "-: ** 3 values, the table has 4: a value is missing at value 4 (b at state 1)\n",
         false,
         "",
         false},
        // A PATTERN that starts with '-', after "--": the letters - and a.
        {{"--check", "--", "-a"}, "1 1\n0 2\n", 0, "-: the KMP automaton\n", false, "", false},
        {{"--automaton", "--", "-a"}, "", 0, "1 1\n0 2\n", false, "", false},
        // Options end at the PATTERN: what follows it is a FILE.
        {{"--check", "ab", "--version"},
         "",
         2,
         "--version: ** cannot read: No such file or directory\n",
         false,
         "",
         false},
        {{"aaabbaaaabbb"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unexpected argument 'aaabbaaaabbb' (to check a table: kmp-dfa --check aaabbaaaabbb FILE)\n",
         false},
        {{"--", "-ab"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unexpected argument '-ab' (to check a table: kmp-dfa --check -- -ab FILE)\n",
         false},
        {{"--check"}, "", 2, "", false, "kmp-dfa: --check needs a PATTERN\n", false},
        {{"--automaton"}, "", 2, "", false, "kmp-dfa: --automaton needs a PATTERN\n", false},
        {{"--dot"}, "", 2, "", false, "kmp-dfa: --dot needs a PATTERN\n", false},
        {{"--check", "-ab"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unknown option '-ab' (a PATTERN that starts with '-' goes after '--')\n",
         false},
        {{"-x"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unknown option '-x' (a PATTERN that starts with '-' goes after '--')\n",
         false},
        {{"--frobnicate"}, "", 2, "", false, "kmp-dfa: unknown option '--frobnicate'\n", false},
        {{"--check=ab"}, "", 2, "", false, "kmp-dfa: option '--check' takes no value\n", false},
        {{"--check", "--dot", "ab"},
         "",
         2,
         "",
         false,
         "kmp-dfa: only one of --check, --automaton, --dot, --jff, --exercise, --help and --version may be given\n",
         false},
        {{"--help", "--help"},
         "",
         2,
         "",
         false,
         "kmp-dfa: only one of --check, --automaton, --dot, --jff, --exercise, --help and --version may be given\n",
         false},
        {{"--automaton", "ab", "c"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unexpected argument 'c' (--automaton takes a PATTERN only)\n",
         false},
        {{"--dot", "ab", "f", "g"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unexpected argument 'g' (--dot takes a PATTERN and at most one FILE)\n",
         false},
        {{"--version", "x"},
         "",
         2,
         "",
         false,
         "kmp-dfa: unexpected argument 'x' (--version takes no argument)\n",
         false},
        {{"--check", ""}, "", 2, "", false, "kmp-dfa: the PATTERN is empty\n", false},
        {{"--automaton", "a b"},
         "",
         2,
         "",
         false,
         "kmp-dfa: the PATTERN 'a b' holds whitespace; a pattern is one word\n",
         false},
    };
    for (const auto& c : cases) {
        const std::string where = ::testing::PrintToString(c.args);
        const ChildResult r = kmpDfa(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << where;
        const std::string out = c.dialogue ? converse(c.input).out : c.out;
        if (c.prefix)
            EXPECT_EQ(r.out.substr(0, out.size()), out) << where;
        else
            EXPECT_EQ(r.out, out) << where;
        // A usage error is its line and the hint, on standard error only.
        EXPECT_EQ(r.err, c.err.empty() ? "" : c.err + hint) << where;
    }
}

// The usage errors of the instructor's forms, a class and --exercise, in
// one table: each is its line and the hint on standard error alone, status
// 2, and nothing on standard output (nothing read: an exercise's ids wait on
// standard input).
TEST(Cli, UsageErrorsOfTheInstructorsForms) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        // A class (--roster, --csv, --feedback).
        {{"--check", "--roster", "r.csv", "ab", "f"}, "--roster takes the place of the FILEs: give a PATTERN at most"},
        {{"--check", "--csv", "--json", "ab"}, "--csv and --json are two ways to write the lines: give one"},
        {{"--check", "--csv"}, "--check needs a PATTERN"},
        {{"--check", "--roster", "r.csv", "a b"}, "the PATTERN 'a b' holds whitespace; a pattern is one word"},
        {{"--check", "--roster"}, "option '--roster' needs a value FILE"},
        // An empty value would grade the FILEs with no roster, or write no feedback.
        {{"--check", "--roster", "", "ab"}, "option '--roster' needs a value FILE"},
        {{"--check", "--feedback", "", "ab", "t.txt"}, "option '--feedback' needs a value DIR"},
        {{"--csv", "--automaton", "ab"},
         "--roster, --csv, --summary, --gradescope, --prairielearn, --coderunner and --feedback go with --check"},
        // --exercise and its --letters and --length.
        {{"--exercise"}, "option '--exercise' needs a value SEED"},
        {{"--exercise", ""}, "the SEED is empty"},
        {{"--exercise", "s", "x"}, "unexpected argument 'x' (--exercise takes no operand)"},
        {{"--exercise", "s", "--letters", "0"}, "--letters takes 1 to 26 letters"},
        {{"--exercise", "s", "--letters", "three"}, "--letters takes 1 to 26 letters"},
        {{"--exercise", "s", "--length", "4"},
         "--length takes 5 to 1000 letters for 3 letters: every letter and a border of two"},
        {{"--exercise", "s", "--length", "8x"},
         "--length takes 5 to 1000 letters for 3 letters: every letter and a border of two"},
        {{"--letters", "2", "--check", "ab"}, "--letters goes with --exercise"},
        {{"--length", "9", "--check", "ab"}, "--length goes with --exercise"},
        {{"--exercise", "s", "--letters"}, "option '--letters' needs a value K"},
        // An empty value is not the default.
        {{"--exercise", "s", "--letters", ""}, "option '--letters' needs a value K"},
        {{"--exercise", "s", "--length", ""}, "option '--length' needs a value N"},
        {{"--exercise", "s", "--json"}, "--json goes with --check, before its PATTERN"},
        {{"--exercise", "s", "--check", "ab"},
         "only one of --check, --automaton, --dot, --jff, --exercise, --help and --version may be given"},
        // --jff is one of the forms, named among them when another is given.
        {{"--jff", "--check", "ab"},
         "only one of --check, --automaton, --dot, --jff, --exercise, --help and --version may be given"},
        {{"--check", "--jff", "ab"},
         "only one of --check, --automaton, --dot, --jff, --exercise, --help and --version may be given"},
        // --feedback-level.
        {{"--check", "--feedback", "d", "--feedback-level", "4", "ab"}, "--feedback-level takes 0, 1, 2 or 3"},
        {{"--check", "--feedback", "d", "--feedback-level", "", "ab"}, "--feedback-level takes 0, 1, 2 or 3"},
        {{"--check", "--feedback-level", "1", "ab"},
         "--feedback-level goes with --feedback, --gradescope, --prairielearn or --coderunner"},
    };
    for (const auto& c : cases) {
        const ChildResult r = kmpDfa(c.args, "a\n");
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, "kmp-dfa: " + c.err + "\n" + hint);
    }
}

// -h is --help, byte for byte, and the help says how the verdict comes: the
// prompt does not, and a student who types quit gets it searched.
TEST(Cli, ShortHelpIsTheLongOneAndSaysHowToGetTheVerdict) {
    const ChildResult help = kmpDfa({"--help"}), h = kmpDfa({"-h"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.err, "");
    EXPECT_EQ(h.out, help.out);
    EXPECT_NE(help.out.find("comes when input\nends: at the text prompt press Ctrl-D"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  --help       print this help (-h is the same)\n"), std::string::npos) << help.out;
    // Each form with the worked pattern's table in it.
    EXPECT_NE(help.out.find("  pi         0 0 1 2 3 0\n  next       -1 0 0 1 2 3\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  dfa-match  a: 1 1 3 1 5 1 1  b: 0 2 0 4 0 4 0  c: 0 0 0 0 0 6 0\n"), std::string::npos)
        << help.out;
    EXPECT_EQ(
        kmpDfa({"-h", "--version"}).err,
        "kmp-dfa: only one of --check, --automaton, --dot, --jff, --exercise, --help and --version may be given\n" +
            hint);
}

TEST(Cli, OutputThatCannotBeWritten) {
    Scratch s;
    const std::string table = s.put("ab", "1 1 0 2\n"), err = s.dir + "/err";
    const char* const forms[] = {"--check ab", "--automaton ab", "--dot ab", "--help", "--version"};
    for (const char* form : forms) {
        const std::string run = std::string(KMP_DFA_EXE) + " " + form + " <" + table + " >/dev/full 2>" + err;
        const int status = std::system(run.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << form;
        EXPECT_EQ(slurp(err), "kmp-dfa: cannot write standard output: No space left on device\n") << form;
    }
}

TEST(Cli, MemoryThatCannotBeHad) {
#ifdef KMP_DFA_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
    // 120,000 characters over 223 letters: a table of about 107 MB, under a
    // 64 MiB address-space limit.
    std::string pat;
    for (int k = 0; pat.size() < 120'000; ++k) pat += static_cast<char>(33 + k % 223);
    const std::string table = " ** not enough memory for the DFA table of the pattern\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--check", pat}, "-:" + table},
        {{"--check", pat, "one", "two"}, "one:" + table + "two:" + table},
        {{"--dot", pat}, "-:" + table},
        {{"--automaton", pat}, "** not enough memory for the KMP automaton of the pattern\n"},
    };
    for (const auto& c : cases) {
        ChildOptions opt;
        opt.args = c.args;
        opt.addressSpace = 64ull << 20;
        const ChildResult r = runChild("", opt);
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
    }
}

// The file tables of the line kinds, for the pattern each names.
struct Kind {
    const char* name;
    std::string pat, content;
    std::string line;  // after "PATH: "
    int status;
};

std::vector<Kind> kinds() {
    const std::string right = values(automatonOf("ababac"), 6);
    const std::string x50(50, 'x');
    return {
        {"right", "ababac", right, "the KMP automaton", 0},
        {"one_mistake", "ababac", "1 1 3 1 5 1\n0 2 0 0 0 4\n0 0 0 0 0 6\n",
         "differs in 1 of 18 entries: b at 3 is 0, should be 4; shortest text ababac", 1},
        // One value short or over, every one right: graded as mended.
        {"short", "ababac", right.substr(0, right.size() - 2),
         "differs: 17 values, the table has 18: a value is missing at value 18 (c at state 5); graded as mended", 1},
        {"over", "ababac", right + "0\n",
         "differs: 19 values, the table has 18: one value too many at value 19, past the table; graded as mended", 1},
        {"one_value", "ababac", "1\n", "** 1 value, the table has 18: the first is right", 2},
        {"empty", "ababac", "", "** empty", 2},
        {"word", "ababac", "1 1 3 x1 5 1\n", "** value 4 is not a 32-bit integer: \"x1\"", 2},
        {"trailer", "ababac", right + "done\n", "** value 19 is not a 32-bit integer: \"done\"", 2},
        {"beyond", "ababac", "2147483648 " + right, "** value 1 is not a 32-bit integer: \"2147483648\"", 2},
        {"long_word", "ababac", "1 " + x50, "** value 2 is not a 32-bit integer: \"" + x50.substr(0, 40) + "\"...", 2},
        // Every differing entry is listed, more than the dialogue's ten.
        {"zeros", "abcdef", values(std::vector<std::int32_t>(36, 0), 6),
         "differs in 11 of 36 entries: a at 0 is 0, should be 1; a at 1 is 0, should be 1; a at 2 is 0, should be 1; "
         "a at 3 is 0, should be 1; a at 4 is 0, should be 1; a at 5 is 0, should be 1; b at 1 is 0, should be 2; "
         "c at 2 is 0, should be 3; d at 3 is 0, should be 4; e at 4 is 0, should be 5; f at 5 is 0, should be 6; "
         "shortest text abcdef; a table of zeros; root mistakes a at 0, b at 1, c at 2, d at 3, e at 4, f at 5 (the "
         "other 5 follow "
         "from them)",
         1},
        // b at 0 typed 1, and the table built on it: the restart states read
        // from it move, and seven copies made right from it follow.
        {"carried", "aaabbaaaabbb", "1 2 3 3 2 6 7 8 9 3 2 6\n1 1 1 4 5 1 1 4 4 10 11 12\n",
         "differs in 8 of 24 entries: a at 4 is 2, should be 1; a at 10 is 2, should be 1; b at 0 is 1, should be 0; "
         "b at 1 is 1, should be 0; b at 2 is 1, should be 0; b at 5 is 1, should be 0; b at 6 is 1, should be 0; "
         "b at 7 is 4, should be 0; shortest text baabbaaaabbb; root mistake b at 0 (the other 7 follow from it)",
         1},
        {"renumbered", "aab", "2 1 1\n0 3 0\n", "renumbered; every text is searched alike; states 1 and 2 are swapped",
         1},
        {"stray", "ab", "1 7 0 2\n", "differs in 1 of 4 entries: a at 1 is 7, should be 1; shortest text aaa", 1},
    };
}

TEST(Cli, ScoreRules) {
    // aaabbaaaabbb with b at 0 typed 1 and the table built on it: one root
    // mistake, and 7 of the 8 differing entries follow from it.
    const std::string carried = "1 2 3 3 2 6 7 8 9 3 2 6\n1 1 1 4 5 1 1 4 4 10 11 12\n";
    const struct {
        std::vector<std::string> rule;
        std::string score;
    } cases[] = {
        {{}, "\"score\":0.9583333333333334,\"points\":23,\"max\":24,"},
        {{"--score-rule=follow-through"}, "\"score\":0.9583333333333334,\"points\":23,\"max\":24,"},
        {{"--score-rule", "strict"}, "\"score\":0.6666666666666666,\"points\":16,\"max\":24,"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--json", "--check"};
        args.insert(args.end(), c.rule.begin(), c.rule.end());
        args.insert(args.end(), {"aaabbaaaabbb", "-"});
        const ChildResult r = kmpDfa(args, carried);
        EXPECT_NE(r.out.find("\"right\":16," + c.score + "\"differing\":["), std::string::npos) << r.out;
        EXPECT_EQ(r.status, 1);
    }
    // The automaton of ab with its states numbered from 1: graded as its
    // values one less, less one entry, under either rule (strictly it was
    // 0 beside its 4 right entries).
    for (const auto& [rule, score] :
         {std::pair<std::string, std::string>{"follow-through", "\"score\":0.75,\"points\":3,"},
          {"strict", "\"score\":0.75,\"points\":3,"}}) {
        const ChildResult r = kmpDfa({"--json", "--check", "--score-rule", rule, "ab", "-"}, "2 2\n1 3\n");
        EXPECT_NE(r.out.find(score + "\"max\":4,"), std::string::npos) << rule << ": " << r.out;
    }
    // A failure form's wrong value is a root mistake of its own.
    const ChildResult pi = kmpDfa({"--json", "--check", "--form", "pi", "ababac", "-"}, "0 0 1 2 2 0\n");
    EXPECT_NE(pi.out.find("\"score\":0.8333333333333334,\"points\":5,\"max\":6,\"differing\":[{\"entry\":\"pi[4]\","
                          "\"index\":4,\"value\":2,\"should\":3,\"root\":true}]"),
              std::string::npos)
        << pi.out;
    // A class's gradebook takes the rule too, and names the root mistake.
    const struct {
        std::vector<std::string> rule;
        std::string row;
    } csv[] = {
        {{}, "-,differs,0.9583,23,24,b at 0,,"},
        {{"--score-rule=strict"}, "-,differs,0.6667,16,24,b at 0,,"},
    };
    for (const auto& c : csv) {
        std::vector<std::string> args = {"--check", "--csv"};
        args.insert(args.end(), c.rule.begin(), c.rule.end());
        args.insert(args.end(), {"aaabbaaaabbb", "-"});
        const ChildResult r = kmpDfa(args, carried);
        EXPECT_NE(r.out.find("\r\n" + c.row), std::string::npos) << r.out;
    }
}

TEST(Cli, CheckLineKinds) {
    Scratch s;
    for (const Kind& k : kinds()) {
        const std::string path = s.put(k.name, k.content);
        const ChildResult r = kmpDfa({"--check", k.pat, path});
        EXPECT_EQ(r.out, path + ": " + k.line + "\n") << k.name;
        EXPECT_EQ(r.status, k.status) << k.name;
        EXPECT_EQ(r.err, "") << k.name;
    }
}

TEST(Cli, CheckUnreadableFilesAmongGoodOnes) {
    Scratch s;
    const std::string right = s.put("right", values(automatonOf("ababac"), 6));
    const std::string missing = s.dir + "/missing";
    const ChildResult r = kmpDfa({"--check", "ababac", right, missing, s.dir, right});
    EXPECT_EQ(r.out, right + ": the KMP automaton\n" + missing + ": ** cannot read: No such file or directory\n" +
                         s.dir + ": ** cannot read: Is a directory\n" + right + ": the KMP automaton\n");
    EXPECT_EQ(r.status, 2);
}

TEST(Cli, CheckStatusOverMixedFiles) {
    Scratch s;
    std::map<std::string, std::string> path;
    std::string allLines;
    std::vector<std::string> all;
    for (const Kind& k : kinds()) {
        if (k.pat != "ababac") continue;
        path[k.name] = s.put(k.name, k.content);
        all.push_back(path[k.name]);
        allLines += path[k.name] + ": " + k.line + "\n";
    }
    const struct {
        std::vector<std::string> files;
        int status;
    } cases[] = {
        {{"right", "right"}, 0}, {{"right", "one_mistake", "right"}, 1},   {{"one_mistake", "one_mistake"}, 1},
        {{"right", "short"}, 1}, {{"one_mistake", "trailer", "right"}, 2}, {{"word"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--check", "ababac"};
        for (const std::string& f : c.files) args.push_back(path[f]);
        const ChildResult r = kmpDfa(args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.files);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(c.files.size()));
    }
    // Every kind at once: the lines in argument order.
    std::vector<std::string> args{"--check", "ababac"};
    args.insert(args.end(), all.begin(), all.end());
    const ChildResult r = kmpDfa(args);
    EXPECT_EQ(r.out, allLines);
    EXPECT_EQ(r.status, 2);
}

TEST(Cli, CheckGivesUpWithEveryEntryListed) {
    // The table that counts a's and doubles on b (see the verdict's tests):
    // too many pairs for the search of a shortest text.
    const std::size_t m = 3000, mod = 2999;
    const std::string pat = std::string(m - 1, 'a') + "b";
    const std::vector<std::int32_t> cells = wanderer(m, mod);
    const std::vector<std::int32_t> A = kmpAutomaton(pat, "ab");
    std::string entries;
    std::size_t k = 0;
    for (std::size_t e = 0; e < cells.size(); ++e) {
        if (cells[e] == A[e]) continue;
        entries += std::string(1, "ab"[e / m]) + " at " + std::to_string(e % m) + " is " + std::to_string(cells[e]) +
                   ", should be " + std::to_string(A[e]) + "; ";
        ++k;
    }
    const ChildResult r = kmpDfa({"--check", pat}, values(cells, m));
    EXPECT_EQ(r.out,
              "-: differs in " + std::to_string(k) + " of 6000 entries: " + entries + "no shortest text found\n");
    EXPECT_EQ(r.status, 1);
}

// The verdict of a dialogue on a table, in the words of a --check line.
struct Said {
    int status;
    std::string head;                 // "the KMP automaton", "renumbered; ...", or "differs in K of N entries"
    std::vector<std::string> listed;  // the entries named, as --check names them
    std::string ending;               // "shortest text w" or "no shortest text found"
    std::string slip;                 // the short clause of the typing slip, or ""
    std::string renumbering;          // the renumbering's few words ("states 1 and 2 are swapped"), or ""
    // The root mistakes, when some entries follow from them: how many, the
    // ones named ("c at j", the dialogue's first ten), and how many follow.
    std::uint64_t roots = 0, follow = 0;
    std::vector<std::string> rootsNamed;
};

// How many follow, from "the other follows from ..." or "the other 6 follow
// from ...", the words after "the other".
std::uint64_t followers(const std::string& words) { return words.rfind(" follows", 0) == 0 ? 1 : std::stoull(words); }

// The letter of pat that piece names, raw or as letterShown shows it: the
// dialogue and --check may show letters either way, and must name the same.
std::string rawLetter(const std::string& pat, const std::string& piece) {
    for (const char c : pat)
        if (letterShown(static_cast<unsigned char>(c)) == piece) return std::string(1, c);
    return piece;
}

// An entry "c at j is v, should be t" with its letter raw.
std::string rawEntry(const std::string& pat, const std::string& entry) {
    const std::size_t at = entry.find(" at ");
    return rawLetter(pat, entry.substr(0, at)) + entry.substr(at);
}

// A text of the dialogue's lines as --check's lines show it: a byte that is
// not printable ASCII as \xHH; one that the dialogue shows so already is
// kept.
std::string textAsCheck(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return isPrintable(static_cast<unsigned char>(c)); }))
        return text;
    std::string shown;
    escapeInto(shown, text);
    return shown;
}

// The dialogue's hint line ("  It looks like ...") as --check's clause.
std::string slipClause(const std::string& line) {
    const std::string rows = "  It looks like the rows were entered in the letter order ",
                      extra = "  It looks like one value too many was typed as ",
                      missing = "  It looks like a value is missing at ";
    const auto upTo = [&](std::size_t from) { return line.substr(from, line.find(';') - from); };
    if (line.rfind(rows, 0) == 0) return "rows in the letter order " + upTo(rows.size());
    if (line.rfind("  It looks like the values were entered state by state;", 0) == 0)
        return "values typed state by state";
    if (line.rfind(extra, 0) == 0) return "one value too many at " + upTo(extra.size());
    if (line.rfind(missing, 0) == 0) return "a value is missing at " + upTo(missing.size());
    return "an unknown hint: " + line;
}

Said dialogueSays(const std::string& pat, const std::string& table) {
    const Session s = converse(pat + "\n" + table);
    std::istringstream in(s.out.substr(s.out.find("\nThe DFA matrix ") + 1));
    Said said{s.status, "", {}, "", "", "", 0, 0, {}};
    std::string line;
    std::getline(in, line);
    // "  R of these D entries are root mistakes (c at state j, ...[, and N
    // more]); the other F follow from them."
    const auto rootsLine = [&](const std::string& l) {
        const std::size_t open = l.find(" ("), close = l.rfind("); the other ");
        if (l.find(" of these ") == std::string::npos || open == std::string::npos || close == std::string::npos)
            return false;
        said.roots = std::stoull(l.substr(2));
        said.follow = followers(l.substr(close + 12));
        const std::string names = l.substr(open + 2, close - open - 2);
        for (std::size_t from = 0; from < names.size();) {
            std::size_t to = names.find(", ", from);
            if (to == std::string::npos) to = names.size();
            const std::string name = names.substr(from, to - from);
            from = to + 2;
            if (name.rfind("and ", 0) == 0) break;  // "and N more"
            const std::size_t state = name.find(" at state ");
            said.rootsNamed.push_back(rawLetter(pat, name.substr(0, state)) + " at " + name.substr(state + 10));
        }
        return true;
    };
    if (line == "The DFA matrix is the KMP automaton of " + pat + ".") {
        said.head = "the KMP automaton";
        return said;
    }
    const std::string lead = "The DFA matrix differs from the KMP automaton of " + pat + " in ";
    const std::size_t of = line.find(" of its ", lead.size());
    said.head = "differs in " + line.substr(lead.size(), of - lead.size()) + " of " +
                line.substr(of + 8, line.size() - of - 8 - std::string(" entries:").size()) + " entries";
    while (std::getline(in, line) && line.rfind("  ", 0) == 0 && line.rfind("  and ", 0) != 0) {
        const std::string renumbered = "  It looks like the states were renumbered: ";
        if (line.rfind(renumbered, 0) == 0) {  // the cause, in the line's own words
            said.renumbering = line.substr(renumbered.size(), line.size() - renumbered.size() - 1);
            continue;
        }
        if (line.rfind("  It looks like ", 0) == 0) {  // a layout hint, not an entry
            said.slip = slipClause(line);
            continue;
        }
        if (rootsLine(line)) continue;
        // "  c at state j: v, should be t (why)" as "c at j is v, should be t".
        const std::size_t colon = line.find(": ", 2), paren = line.find(" (");
        const std::string value =
            line.substr(colon + 2, (paren == std::string::npos ? line.size() : paren) - colon - 2);
        said.listed.push_back(rawEntry(
            pat, line.substr(2, line.find(" state ") - 2) + " " +
                     line.substr(line.find(" state ") + 7, colon - line.find(" state ") - 7) + " is " + value));
    }
    if (line.rfind("  and ", 0) == 0) std::getline(in, line);
    if (rootsLine(line)) std::getline(in, line);
    if (line == "Every text is searched alike: the states are only renumbered.") {
        said.head = "renumbered; every text is searched alike";  // its entries go unnamed
        said.listed.clear();
    } else if (line.rfind("Shortest text searched differently: ", 0) == 0)
        said.ending = "shortest text " + textAsCheck(line.substr(36));
    else
        said.ending = "no shortest text found";
    return said;
}

Said checkSays(const std::string& pat, const std::string& line, int status) {
    Said said{status, "", {}, "", "", "", 0, 0, {}};
    std::string rest = line.substr(line.find(": ") + 2);
    // The root mistakes' clause ends the line: "; root mistakes c at j, ...
    // (the other F follow from them)".
    if (const std::size_t at = rest.rfind("; root mistake"); at != std::string::npos) {
        const std::size_t names = rest.find(' ', at + 14) + 1, other = rest.rfind(" (the other ");
        for (std::size_t from = names; from < other;) {
            std::size_t to = rest.find(", ", from);
            if (to == std::string::npos || to > other) to = other;
            said.rootsNamed.push_back(rawEntry(pat, rest.substr(from, to - from)));
            from = to + 2;
        }
        said.roots = said.rootsNamed.size();
        said.follow = followers(rest.substr(other + 11));
        rest.erase(at);
    }
    // The clause naming another form the values are (of a one-letter
    // pattern: its failure function may be its DFA's size) ends the line;
    // the dialogue has no such clause.
    if (const std::size_t form = rest.rfind("; th");
        form != std::string::npos && rest.find(" this pattern's ", form) != std::string::npos)
        rest.erase(form);
    // The slip's clause ends the line.
    for (const std::string lead : {"; rows in the letter order ", "; values typed state by state",
                                   "; one value too many at ", "; a value is missing at "}) {
        const std::size_t at = rest.rfind(lead);
        if (at == std::string::npos) continue;
        said.slip = rest.substr(at + 2);
        rest.erase(at);
        break;
    }
    const std::string renumbered = "renumbered; every text is searched alike";
    if (rest.rfind(renumbered + "; ", 0) == 0) {
        said.renumbering = rest.substr(renumbered.size() + 2);
        rest.resize(renumbered.size());
    }
    if (rest == "the KMP automaton" || rest == renumbered) {
        said.head = rest;
        return said;
    }
    const std::size_t list = rest.find(" entries: ");
    said.head = rest.substr(0, list + 8);
    std::vector<std::string> pieces;
    for (std::size_t from = list + 10;;) {
        const std::size_t to = rest.find("; ", from);
        pieces.push_back(rest.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) break;
        from = to + 2;
    }
    said.ending = pieces.back();
    pieces.pop_back();
    for (const std::string& p : pieces) said.listed.push_back(rawEntry(pat, p));
    return said;
}

// Random tables as the verdict's tests make them: automata, renumbered ones,
// and either with a few entries or many set to states from -2 to m + 1.
std::vector<std::int32_t> randomTable(std::mt19937& rng, const std::string& pat) {
    const std::size_t m = pat.size();
    std::vector<std::int32_t> table = automatonOf(pat);
    const int kind = static_cast<int>(rng() % 4);
    if (kind >= 2) {
        std::vector<std::int32_t> perm(m);
        std::iota(perm.begin(), perm.end(), 0);
        std::shuffle(perm.begin() + 1, perm.end(), rng);
        const std::vector<std::int32_t> A = table;
        auto name = [&](std::int32_t s) {
            return s == static_cast<std::int32_t>(m) ? s : perm[static_cast<std::size_t>(s)];
        };
        for (std::size_t e = 0; e < A.size(); ++e)
            table[e / m * m + static_cast<std::size_t>(name(static_cast<std::int32_t>(e % m)))] = name(A[e]);
    }
    const std::size_t changes = kind == 3 ? 0 : kind == 1 ? table.size() : 1 + rng() % 3;
    for (std::size_t c = 0; c < changes; ++c)
        table[rng() % table.size()] = static_cast<std::int32_t>(rng() % (m + 4)) - 2;
    return table;
}

TEST(Cli, CheckAgreesWithTheDialoguesVerdict) {
    std::mt19937 rng(16);
    const std::string alphabets[] = {"ab", "abc", "a\x80\xff", "xyz!"};
    Scratch s;
    int kinds[3] = {};  // automaton, differs, renumbered
    int followed = 0;   // tables with entries that follow from a root mistake
    for (int round = 0; round < 40; ++round) {
        const std::string pat = randomWord(rng, alphabets[round % 4], 1 + rng() % 8);
        std::vector<std::string> args{"--check", pat};
        std::vector<std::string> tables;
        for (int t = 0; t < 10; ++t) {
            tables.push_back(values(randomTable(rng, pat), pat.size()));
            args.push_back(s.put(std::to_string(round) + "_" + std::to_string(t), tables.back()));
        }
        const ChildResult r = kmpDfa(args);
        std::istringstream lines(r.out);
        int worst = 0;
        for (const std::string& table : tables) {
            std::string line;
            ASSERT_TRUE(std::getline(lines, line)) << pat;
            // A table whose states look numbered from 1 is checked as its
            // values one less, which the dialogue is given instead.
            const std::string fromOne = "; the states look numbered from 1";
            const std::size_t shiftedAt = line.find(fromOne);
            std::string asChecked = table;
            if (shiftedAt != std::string::npos) {
                std::istringstream in(table);
                std::vector<std::int32_t> less;
                for (std::int32_t v; in >> v;) less.push_back(v - 1);
                for (const std::int32_t v : less) EXPECT_GE(v, 0) << pat << ": " << table;
                EXPECT_NE(std::find(less.begin(), less.end(), static_cast<std::int32_t>(pat.size())), less.end())
                    << "no value was m + 1: " << table;
                asChecked = values(less, pat.size());
                line.erase(shiftedAt, fromOne.size());
            }
            const Said dialogue = dialogueSays(pat, asChecked);
            const int status = dialogue.status;
            const Said check = checkSays(pat, line, status);
            const std::string where = pat + ": " + table;
            worst = std::max(worst, status);
            EXPECT_EQ(check.head, dialogue.head) << where;
            EXPECT_EQ(check.ending, dialogue.ending) << where;
            EXPECT_EQ(check.slip, dialogue.slip) << where;
            EXPECT_EQ(check.renumbering, dialogue.renumbering) << where;
            EXPECT_EQ(check.renumbering.empty(), check.head != "renumbered; every text is searched alike") << where;
            // The dialogue names the first ten; --check names every one.
            ASSERT_GE(check.listed.size(), dialogue.listed.size()) << where;
            EXPECT_EQ(std::vector<std::string>(check.listed.begin(),
                                               check.listed.begin() + static_cast<long>(dialogue.listed.size())),
                      dialogue.listed)
                << where;
            // Both name the same root mistakes, the dialogue its first ten.
            EXPECT_EQ(check.roots, dialogue.roots) << where;
            EXPECT_EQ(check.follow, dialogue.follow) << where;
            ASSERT_GE(check.rootsNamed.size(), dialogue.rootsNamed.size()) << where;
            EXPECT_EQ(
                std::vector<std::string>(check.rootsNamed.begin(),
                                         check.rootsNamed.begin() + static_cast<long>(dialogue.rootsNamed.size())),
                dialogue.rootsNamed)
                << where;
            EXPECT_EQ(dialogue.rootsNamed.size(), std::min<std::uint64_t>(dialogue.roots, 10)) << where;
            followed += check.follow > 0;
            kinds[dialogue.head == "the KMP automaton" ? 0 : dialogue.head.rfind("differs", 0) == 0 ? 1 : 2]++;
        }
        EXPECT_EQ(r.status, worst) << pat;
    }
    EXPECT_GT(kinds[0], 20);
    EXPECT_GT(kinds[1], 200);
    EXPECT_GT(kinds[2], 5);
    EXPECT_GT(followed, 5);
}

// slipOfLine: the typing slip a --check line names, as "kind" or
// "kind N" with the value number it names; "" for none.
std::string slipOfLine(const std::string& line) {
    const struct {
        const char *lead, *kind;
    } slips[] = {
        {"one value too many at value ", "one_too_many"},
        {"a value is missing at value ", "one_missing"},
        {"values typed state by state", "state_by_state"},
        {"rows in the letter order ", "rows_permuted"},
    };
    for (const auto& slip : slips) {
        const std::size_t at = line.rfind(slip.lead);
        if (at == std::string::npos) continue;
        const std::string after = line.substr(at + std::strlen(slip.lead));
        if (std::string(slip.kind) == "rows_permuted") return std::string(slip.kind) + " " + after;
        if (std::string(slip.kind) == "state_by_state") return slip.kind;
        return std::string(slip.kind) + " " + std::to_string(std::stoll(after));
    }
    return "";
}

// slipOfJson: the slip of a --json line in slipOfLine's words.
std::string slipOfJson(const std::string& line) {
    Json v;
    std::string why;
    if (!parseJson(line, v, why)) return "(not JSON: " + why + ")";
    const Json* slip = v["slip"];
    if (slip == nullptr) return "(no slip member)";
    if (slip->isNull()) return "";
    const std::string kind = (*slip)["kind"] ? (*slip)["kind"]->latin1() : "(no kind)";
    if ((*slip)["at"]) return kind + " " + std::to_string((*slip)["at"]->integer());
    if ((*slip)["rows"]) return kind + " " + (*slip)["rows"]->latin1();
    return kind;
}

// The JSON's slip is the line's, its value number the one the line names:
// one value too many at every value of a table, both as a table of the
// right count whose last value fell off and as one value over; values
// typed state by state; a value missing; rows swapped.
TEST(Cli, JsonSlipIsTheLinesSlip) {
    Scratch s;
    int tooMany = 0, stateByState = 0;
    for (const std::string pat : {"ababac", "aab", "abcab"}) {
        const std::vector<std::int32_t> A = automatonOf(pat);
        const std::size_t m = pat.size(), letters = A.size() / m;
        std::vector<std::vector<std::int32_t>> tables;
        for (std::size_t p = 0; p < A.size(); ++p) {
            std::vector<std::int32_t> over = A;
            over.insert(over.begin() + static_cast<long>(p), static_cast<std::int32_t>(m + 3));
            tables.push_back(over);
            over.pop_back();
            tables.push_back(over);
            std::vector<std::int32_t> missing = A;
            missing.erase(missing.begin() + static_cast<long>(p));
            tables.push_back(missing);
        }
        std::vector<std::int32_t> byState(A.size()), swapped(A.size());
        for (std::size_t k = 0; k < letters; ++k)
            for (std::size_t j = 0; j < m; ++j) {
                byState[j * letters + k] = A[k * m + j];
                swapped[((k + 1) % letters) * m + j] = A[k * m + j];
            }
        tables.push_back(byState);
        tables.push_back(swapped);
        std::vector<std::string> files;
        for (const std::vector<std::int32_t>& t : tables)
            files.push_back(s.put(pat + std::to_string(files.size()), values(t, m)));
        std::vector<std::string> args{"--check", pat};
        args.insert(args.end(), files.begin(), files.end());
        const ChildResult line = kmpDfa(args);
        args.insert(args.begin(), "--json");
        const ChildResult json = kmpDfa(args);
        EXPECT_EQ(json.status, line.status) << pat;
        std::istringstream lines(line.out), objects(json.out);
        std::string l, o;
        for (const std::string& f : files) {
            ASSERT_TRUE(std::getline(lines, l) && std::getline(objects, o)) << f;
            EXPECT_EQ(slipOfJson(o), slipOfLine(l)) << l << "\n" << o;
            tooMany += slipOfLine(l).rfind("one_too_many", 0) == 0;
            stateByState += slipOfLine(l) == "state_by_state";
        }
    }
    // The value inserted is a stray, so each insertion is one value too
    // many, where the verdict can tell it.
    EXPECT_GT(tooMany, 40);
    EXPECT_GT(stateByState, 0);
}

TEST(Cli, AutomatonIsTheAnswerKey) {
    std::mt19937 rng(11);
    const std::string alphabets[] = {"ab", "abcd", "a\x80\xff", "-\"\\;,"};
    Scratch s;
    for (int round = 0; round < 24; ++round) {
        const std::string pat = randomWord(rng, alphabets[round % 4], 1 + rng() % 30);
        const ChildResult key = kmpDfa({"--automaton", "--", pat});
        ASSERT_EQ(key.status, 0) << pat;
        // One line per distinct letter, values separated by one blank.
        std::istringstream rows(key.out);
        std::size_t lines = 0;
        for (std::string row; std::getline(rows, row); ++lines) {
            EXPECT_EQ(std::count(row.begin(), row.end(), ' '), static_cast<long>(pat.size() - 1)) << pat;
            EXPECT_EQ(row.find("  "), std::string::npos) << pat;
        }
        EXPECT_EQ(lines, KMP::getDistinct(pat).size()) << pat;
        const std::string path = s.put("key", key.out);
        const ChildResult check = kmpDfa({"--check", "--", pat, path});
        EXPECT_EQ(check.out, path + ": the KMP automaton\n") << pat;
        EXPECT_EQ(check.status, 0) << pat;
        const Session session = converse(pat + "\n" + key.out);
        EXPECT_EQ(session.status, 0) << pat;
        EXPECT_EQ(lastLine(session.out), "The DFA matrix is the KMP automaton of " + pat + ".") << pat;
    }
}

TEST(Cli, DotOfTheOneMistakeExample) {
    // The example's table: the lines between its pattern and its text.
    const std::string session = slurp(KMP_DFA_EXAMPLES "/one_mistake.in");
    const std::size_t from = session.find('\n') + 1, to = session.rfind("ababac");
    const ChildResult r = kmpDfa({"--dot", "ababac"}, session.substr(from, to - from));
    EXPECT_EQ(r.out, slurp(KMP_DFA_EXAMPLES "/one_mistake.dot"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST(Cli, DotDrawsStraysWrongEdgesAndEscapedLetters) {
    // Letters " \ a and byte 0x80, rows in that order.
    const std::string pat = "a\"\\\x80";
    const ChildResult r = kmpDfa({"--dot", pat}, "1 9 -3 0\n2 3 0 0\n0 0 0 0\n0 0 0 4\n");
    EXPECT_EQ(r.status, 0);
    const std::string lines[] = {
        "  label=\"\\\"a\\\\\\\"\\\\\\\\\\\\x80\\\": edges to state 0 are left out but for wrong entries\";\n",
        "  \"4\" [shape=doublecircle];\n",
        "  \"-3\" [shape=box, color=red, fontcolor=red];\n",
        "  \"9\" [shape=box, color=red, fontcolor=red];\n",
        // a at 0 should be 1: drawn red to 0, and dashed green, weighted, to 1.
        "  \"0\" -> \"0\" [label=\"a\", color=red, fontcolor=red, constraint=false];\n",
        "  \"0\" -> \"1\" [label=\"a\", style=dashed, color=darkgreen, fontcolor=darkgreen, weight=10];\n",
        "  \"0\" -> \"0\" [label=\"\\\",\\\\\", style=dashed, color=darkgreen, fontcolor=darkgreen, "
        "constraint=false];\n",
        "  \"2\" -> \"-3\" [label=\"\\\"\", color=red, fontcolor=red, constraint=false];\n",
        "  \"3\" -> \"4\" [label=\"0x80\", weight=10];\n",
    };
    for (const std::string& line : lines) EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // A right entry to 0 is left out.
    EXPECT_EQ(r.out.find("\"3\" -> \"0\" [label=\"\\\"\""), std::string::npos) << r.out;
}

// Why graph is not the DOT this program writes, or empty: ASCII only, one
// digraph, braces balanced outside strings, strings closed on their line,
// every statement ended.
std::string malformed(const std::string& graph) {
    if (graph.rfind("digraph kmp {\n", 0) != 0) return "does not start the digraph";
    if (graph.size() < 2 || graph.compare(graph.size() - 2, 2, "}\n") != 0) return "does not end the digraph";
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < graph.size(); ++i) {
        const char c = graph[i];
        if ((c < 0x20 || c > 0x7e) && c != '\n') return "a byte that is not printable ASCII at " + std::to_string(i);
        if (quoted) {
            if (c == '\n') return "a string open at a line end at " + std::to_string(i);
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '{') ++depth;
        if (c == '}' && --depth < 0) return "an unbalanced } at " + std::to_string(i);
        if (c == '\n' && depth == 1 && graph[i - 1] != ';' && graph[i - 1] != '{') return "a statement without ;";
    }
    return depth == 0 ? "" : "unbalanced braces";
}

TEST(Cli, DotOfRandomTablesIsValid) {
    std::mt19937 rng(7);
    const std::string alphabets[] = {"ab", "a\x80\xff", "\"\\x\x01", "abc"};
    std::string all;  // every graph, for one run of dot
    for (int round = 0; round < 40; ++round) {
        const std::string pat = randomWord(rng, alphabets[round % 4], 1 + rng() % 10);
        std::vector<std::int32_t> table = randomTable(rng, pat);
        // Strays: targets below 0 and past m, far ones too.
        for (int k = 0; k < 2; ++k)
            table[rng() % table.size()] = rng() % 2 ? -1000 - static_cast<int>(rng() % 9) : 2000;
        const ChildResult r = kmpDfa({"--dot", pat}, values(table, pat.size()));
        ASSERT_EQ(r.status, 0) << pat;
        EXPECT_EQ(malformed(r.out), "") << r.out;
        EXPECT_NE(r.out.find("[shape=box, color=red, fontcolor=red];\n"), std::string::npos) << r.out;
        all += r.out;
    }
    if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz's dot is not installed";
    Scratch s;
    const std::string graphs = s.put("all.dot", all);
    EXPECT_EQ(std::system(("dot -Tsvg " + graphs + " >/dev/null 2>" + s.dir + "/err").c_str()), 0)
        << slurp(s.dir + "/err");
    EXPECT_EQ(slurp(s.dir + "/err"), "");
}

}  // namespace
