// --gradescope, --prairielearn and --coderunner: each platform's results,
// read by the strict parser and held to the fields its documentation
// gives (written out below), for every outcome a submission has (right,
// root mistakes, a slip, states numbered from 1, a failure form, a table
// cut short, an empty file, none at all), under file names a student can
// hand in (quotes, markup, control bytes, invalid UTF-8, "-"), at every
// feedback level and by both rules. The score is held to a model written
// here from the rule's definition and the textbook table (oracle.h); the
// three formats to one another, test by test; and what a level may say to
// what it gives away.
#include "child.h"
#include "json_parse.h"
#include "oracle.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Type = Json::Type;

Json parsed(const std::string& s, const std::string& where) {
    Json j;
    std::string why;
    EXPECT_TRUE(parseJson(s, j, why)) << where << ": " << why << "\n" << s;
    return j;
}

std::string utf8(const Json& j) { return j.utf8(); }

// Each format's members: name and type, at the top and in each test. A
// member outside these is a fault: the platform would ignore or refuse it.
using Members = std::map<std::string, Type>;
const Members gradescopeTop = {
    {"score", Type::number},         {"execution_time", Type::number},     {"output", Type::string},
    {"output_format", Type::string}, {"test_output_format", Type::string}, {"test_name_format", Type::string},
    {"visibility", Type::string},    {"stdout_visibility", Type::string},  {"extra_data", Type::object},
    {"tests", Type::array},          {"leaderboard", Type::array},
};
const Members gradescopeTest = {
    {"score", Type::number},      {"max_score", Type::number},     {"status", Type::string},
    {"name", Type::string},       {"name_format", Type::string},   {"number", Type::string},
    {"output", Type::string},     {"output_format", Type::string}, {"tags", Type::array},
    {"visibility", Type::string}, {"extra_data", Type::object},
};
// PrairieLearn's external grader results: score from 0 to 1, gradable,
// message, output, images, and tests of name, description, points,
// max_points, message, output and images.
const Members prairieTop = {
    {"gradable", Type::boolean}, {"score", Type::number}, {"message", Type::string},
    {"output", Type::string},    {"images", Type::array}, {"tests", Type::array},
};
const Members prairieTest = {
    {"name", Type::string},    {"description", Type::string}, {"points", Type::number}, {"max_points", Type::number},
    {"message", Type::string}, {"output", Type::string},      {"images", Type::array},
};
// CodeRunner's combinator template grader: fraction from 0 to 1, the
// prologue and epilogue HTML, the table of test results, its columns'
// formats, and the flags that shape its display.
const Members codeRunnerTop = {
    {"fraction", Type::number},         {"prologuehtml", Type::string}, {"epiloguehtml", Type::string},
    {"testresults", Type::array},       {"columnformats", Type::array}, {"showoutputonly", Type::boolean},
    {"showdifferences", Type::boolean}, {"abort", Type::boolean},       {"graderstate", Type::string},
};

void holdMembers(const Json& j, const Members& members, const std::string& where) {
    ASSERT_EQ(j.type, Type::object) << where;
    for (const auto& [name, value] : j.members) {
        const std::string n(name.begin(), name.end());
        ASSERT_EQ(members.count(n), 1u) << where << ": " << n;
        EXPECT_EQ(value.type, members.at(n)) << where << ": " << n;
    }
}

const Json& member(const Json& j, const char* name, const std::string& where) {
    static const Json none;
    const Json* m = j[name];
    EXPECT_NE(m, nullptr) << where << ": no " << name;
    return m ? *m : none;
}

std::uint64_t number(const Json& j) { return j.type == Type::number ? static_cast<std::uint64_t>(j.integer()) : 0; }

// unescapedHtml: s with the five character references HTML text needs
// turned back, or "<bad>" when s holds markup or another reference.
std::string unescapedHtml(const std::string& s) {
    const std::pair<const char*, char> refs[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string to;
    for (std::size_t at = 0; at < s.size();) {
        if (s[at] == '<' || s[at] == '>' || s[at] == '"' || s[at] == '\'') return "<bad>";
        if (s[at] != '&') {
            to += s[at++];
            continue;
        }
        bool found = false;
        for (const auto& [ref, c] : refs)
            if (s.compare(at, std::string(ref).size(), ref) == 0) {
                to += c;
                at += std::string(ref).size();
                found = true;
                break;
            }
        if (!found) return "<bad>";
    }
    return to;
}

// A submission: its bytes (none: no file), the form it is read in, and
// what the rules give it by the model below.
struct Case {
    std::string name;
    bool exists = true;
    std::string bytes;
    std::string form = "dfa";
    // The table as typed, for a DFA read whole, and the textbook's in its
    // layout: rows of m, or of m + 1 with a column for state m.
    std::vector<std::int32_t> cells, key;
    std::uint64_t follow = 0, strict = 0, max = 18;
    bool gradable = true, fromOne = false;
    bool rows = false;  // a test per row at levels 1 to 3: a DFA read whole
};

const std::string pat = "ababac";

// cases: every outcome, each scored by the model: strictly, the entries as
// typed that are the textbook table's (a table numbered from 1 as read one
// less, less one entry); by follow-through, every entry
// less one for each root mistake, where the mistakes are placed in the
// last column, which no later column can copy, so that each is a root;
// less one for a slip, a renumbering or states numbered from 1; 0 for a table not
// read whole; a failure form's values right.
std::vector<Case> cases() {
    const std::vector<std::int32_t> key = correctCells(pat);
    auto strictOf = [&](const std::vector<std::int32_t>& t) {
        std::uint64_t right = 0;
        for (std::size_t e = 0; e < t.size(); ++e) right += t[e] == key[e];
        return right;
    };
    auto dfa = [&](const std::string& name, std::vector<std::int32_t> t, std::uint64_t follow) {
        Case c;
        c.name = name;
        c.bytes = values(t, 6);
        c.strict = strictOf(t);
        c.cells = std::move(t);
        c.key = key;
        c.follow = follow;
        c.rows = true;
        return c;
    };
    std::vector<Case> list;
    list.push_back(dfa("right", key, 18));
    std::vector<std::int32_t> last = key;
    last[0 * 6 + 5] = 3;  // a at 5
    last[1 * 6 + 5] = 0;  // b at 5
    list.push_back(dfa("two roots", last, 16));
    std::vector<std::int32_t> ab = key, bc = key, one = key;
    for (std::size_t j = 0; j < 6; ++j) {
        std::swap(ab[j], ab[6 + j]);
        std::swap(bc[6 + j], bc[12 + j]);
    }
    for (std::int32_t& v : one) ++v;
    list.push_back(dfa("rows a and b swapped", ab, 17));
    list.push_back(dfa("rows b and c swapped", bc, 17));
    // States 1 and 2 swapped: the table's state t(j) goes on c to t(A[c][j]).
    const std::int32_t t[] = {0, 2, 1, 3, 4, 5, 6};
    std::vector<std::int32_t> renumbered(key.size());
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t j = 0; j < 6; ++j) renumbered[c * 6 + static_cast<std::size_t>(t[j])] = t[key[c * 6 + j]];
    list.push_back(dfa("renumbered", renumbered, 17));  // one mistake
    list.push_back(dfa("numbered from 1", one, 17));
    list.back().fromOne = true;
    list.back().strict = 17;  // strictly too, as read one less, less one for the convention
    // A column for state m, read but not scored: the full match of ababac
    // goes on each letter where state 0 does (its longest proper border is
    // empty), and its one wrong entry, b at 6, costs one entry of the DFA's
    // 18.
    Case match;
    match.name = "a column for state m";
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t j = 0; j < 6; ++j) match.key.push_back(key[c * 6 + j]);
        match.key.push_back(key[c * 6]);
    }
    match.cells = match.key;
    match.cells[1 * 7 + 6] = 4;
    match.bytes = values(match.cells, 7);
    match.follow = match.strict = 17;
    match.rows = true;
    list.push_back(match);
    // No work scores nothing, by either rule; a construction never begun
    // (every entry on the pattern's next letter wrong: a at 0, b at 1, ...,
    // c at 5) gets no more than its right entries.
    list.push_back(dfa("zeros", std::vector<std::int32_t>(key.size(), 0), 0));
    list.back().strict = 0;
    std::vector<std::int32_t> spine = key;
    for (std::size_t j = 0; j < 6; ++j) {
        const std::size_t row = static_cast<std::size_t>(pat[j] - 'a');
        spine[row * 6 + j] = 0;
    }
    list.push_back(dfa("spine wrong", spine, strictOf(spine)));
    // One value left out or typed twice, graded as mended: less one entry;
    // strictly, the values as they fall, one after another, on the entries.
    for (const bool over : {false, true}) {
        std::vector<std::int32_t> typed = key;
        if (over)
            typed.insert(typed.begin() + 11, typed[10]);  // b at 4 twice
        else
            typed.erase(typed.begin() + 9);  // b at 3 left out
        Case c;
        c.name = over ? "one value too many" : "one value missing";
        for (std::size_t e = 0; e < typed.size(); ++e) c.bytes += std::to_string(typed[e]) + (e % 6 == 5 ? "\n" : " ");
        c.bytes += "\n";
        for (std::size_t e = 0; e < std::min(typed.size(), key.size()); ++e) c.strict += typed[e] == key[e];
        c.follow = 17;
        c.rows = true;
        list.push_back(c);
    }
    Case pi;
    pi.name = "pi right";
    pi.bytes = "0 0 1 2 3 0\n";
    pi.form = "pi";
    pi.follow = pi.strict = pi.max = 6;
    list.push_back(pi);
    pi.name = "pi wrong";
    pi.bytes = "0 0 1 2 2 0\n";  // pi[4] is 3
    pi.follow = pi.strict = 5;
    list.push_back(pi);
    Case bad;
    bad.name = "cut short";
    bad.bytes = "1 1 3\n";
    bad.gradable = false;
    list.push_back(bad);
    bad.name = "empty";
    bad.bytes = "";
    list.push_back(bad);
    bad.name = "none";
    bad.exists = false;
    list.push_back(bad);
    return list;
}

// File names a student can hand in; each is passed as a path, "-" as ./-.
const std::vector<std::string> names = {
    "table.txt",
    "-",
    "a \"quoted\" \\ name.txt",
    "<b>&amp;<script>x(1).txt",
    "line\nend\r.txt",
    "bad\xff\xfe.txt",
    "\xe2\x80\xae"
    "txt.exe",
    "tab\there.txt",
};

struct Run {
    Json json;
    int status = -1;
};

// holdEveryOutcome grades every case under the names from first to last
// (indexes into names) in each format and holds the results to the model.
void holdEveryOutcome(std::size_t first, std::size_t last) {
    Scratch s;
    const std::vector<Case> all = cases();
    for (std::size_t n = first; n <= last; ++n) {
        for (const Case& c : all) {
            const std::string file = n == 1 ? s.dir + "/./-" : s.dir + "/" + names[n];
            if (c.exists)
                s.put(names[n], c.bytes);
            else
                std::filesystem::remove(file);
            for (const char* rule : {"follow-through", "strict"}) {
                if (n > 0 && std::string(rule) == "strict") continue;  // the names are the first rule's to try
                const std::uint64_t points = std::string(rule) == "strict" ? c.strict : c.follow;
                for (int level = 0; level <= 3; ++level) {
                    // Every level for the plain name; each other name at one,
                    // every level among them.
                    if (n > 0 && level != static_cast<int>(n % 4)) continue;
                    const std::string where =
                        c.name + ", " + rule + ", level " + std::to_string(level) + ", name " + std::to_string(n);
                    auto grade = [&](const char* option) {
                        const ChildResult r = runArgs({"--check", option, "--form", c.form, "--score-rule", rule,
                                                       "--feedback-level", std::to_string(level), "--", pat, file});
                        EXPECT_EQ(r.err, "") << where;
                        EXPECT_EQ(r.status, c.exists ? 0 : 1) << where << option;
                        EXPECT_TRUE(!r.out.empty() && r.out.back() == '\n') << where << option;
                        return parsed(r.out, where + " " + option);
                    };
                    const Json gs = grade("--gradescope"), pl = grade("--prairielearn"), cr = grade("--coderunner");
                    holdMembers(gs, gradescopeTop, where);
                    holdMembers(pl, prairieTop, where);
                    holdMembers(cr, codeRunnerTop, where);
                    if (::testing::Test::HasFatalFailure()) return;

                    // Gradescope: the score in entries, the tests adding up
                    // to it and to the maximum.
                    EXPECT_EQ(number(member(gs, "score", where)), points) << where;
                    const std::vector<Json>& tests = member(gs, "tests", where).items;
                    ASSERT_FALSE(tests.empty()) << where;
                    std::uint64_t sum = 0, max = 0;
                    for (const Json& t : tests) {
                        holdMembers(t, gradescopeTest, where);
                        sum += number(member(t, "score", where));
                        max += number(member(t, "max_score", where));
                        EXPECT_LE(number(member(t, "score", where)), number(member(t, "max_score", where))) << where;
                        const std::string status = utf8(member(t, "status", where));
                        EXPECT_TRUE(status == "passed" || status == "failed") << where;
                        EXPECT_EQ(utf8(member(t, "visibility", where)), "visible") << where;
                    }
                    EXPECT_EQ(sum, points) << where;
                    EXPECT_EQ(max, c.max) << where;
                    // A test for each row when the level names entries and
                    // the table was read whole as a DFA; else one.
                    const bool rows = level > 0 && c.rows;
                    ASSERT_EQ(tests.size(), rows ? 3u : 1u) << where;
                    // A row whose every entry is typed right passes, with all
                    // its points: the costs of a slip are another row's.
                    for (std::size_t k = 0; rows && !c.fromOne && !c.cells.empty() && k < 3; ++k) {
                        const auto width = static_cast<std::ptrdiff_t>(c.key.size() / 3);
                        const auto from = width * static_cast<std::ptrdiff_t>(k);
                        const bool right =
                            std::equal(c.cells.begin() + from, c.cells.begin() + from + width, c.key.begin() + from);
                        EXPECT_EQ(utf8(member(tests[k], "status", where)), right ? "passed" : "failed") << where << k;
                        if (right) {
                            EXPECT_EQ(number(member(tests[k], "score", where)), 6u) << where << k;
                        }
                        // At level 1 the row names exactly its entries typed
                        // wrong, by letter and state, and nothing of their
                        // values.
                        if (level != 1) continue;
                        std::set<std::string> named, typedWrong;
                        std::istringstream lines(utf8(member(tests[k], "output", where)));
                        std::string line;
                        std::getline(lines, line);  // what the row is
                        while (std::getline(lines, line))
                            if (line.rfind("This row carries ", 0) != 0) named.insert(line.substr(0, line.find(" (")));
                        for (std::ptrdiff_t j = 0; j < width; ++j)
                            if (c.cells[static_cast<std::size_t>(from + j)] !=
                                c.key[static_cast<std::size_t>(from + j)])
                                typedWrong.insert(std::string(1, "abc"[k]) + " at state " + std::to_string(j));
                        EXPECT_EQ(named, typedWrong) << where << k;
                    }
                    // Below level 3 no value an entry should hold is said.
                    const std::string output = utf8(member(gs, "output", where));
                    std::string said = output;
                    for (const Json& t : tests) said += utf8(member(t, "output", where));
                    if (level < 3) {
                        EXPECT_EQ(said.find("should be"), std::string::npos) << where;
                    }

                    // PrairieLearn: the score as a fraction, gradable only
                    // for a table read whole, the same tests in points.
                    EXPECT_EQ(member(pl, "gradable", where).boolean, c.gradable) << where;
                    const double fraction = static_cast<double>(points) / static_cast<double>(c.max);
                    EXPECT_NEAR(std::stod(member(pl, "score", where).number), fraction, 1e-12) << where;
                    EXPECT_FALSE(utf8(member(pl, "message", where)).empty()) << where;
                    EXPECT_EQ(utf8(member(pl, "output", where)), output) << where;
                    const std::vector<Json>& plTests = member(pl, "tests", where).items;
                    ASSERT_EQ(plTests.size(), tests.size()) << where;
                    for (std::size_t k = 0; k < tests.size(); ++k) {
                        holdMembers(plTests[k], prairieTest, where);
                        EXPECT_EQ(utf8(member(plTests[k], "name", where)), utf8(member(tests[k], "name", where)));
                        EXPECT_EQ(number(member(plTests[k], "points", where)),
                                  number(member(tests[k], "score", where)));
                        EXPECT_EQ(number(member(plTests[k], "max_points", where)),
                                  number(member(tests[k], "max_score", where)));
                        EXPECT_EQ(utf8(member(plTests[k], "output", where)), utf8(member(tests[k], "output", where)));
                    }

                    // CodeRunner: the fraction, the feedback escaped in the
                    // prologue, a header row and a row per test.
                    EXPECT_NEAR(std::stod(member(cr, "fraction", where).number), fraction, 1e-12) << where;
                    const std::string prologue = utf8(member(cr, "prologuehtml", where));
                    ASSERT_GE(prologue.size(), 11u) << where;
                    EXPECT_EQ(prologue.substr(0, 5), "<pre>") << where;
                    EXPECT_EQ(prologue.substr(prologue.size() - 6), "</pre>") << where;
                    EXPECT_EQ(unescapedHtml(prologue.substr(5, prologue.size() - 11)), output) << where;
                    const std::vector<Json>& table = member(cr, "testresults", where).items;
                    ASSERT_EQ(table.size(), tests.size() + 1) << where;
                    ASSERT_EQ(table[0].items.size(), 4u) << where;
                    EXPECT_EQ(utf8(table[0].items[0]), "iscorrect") << where;
                    EXPECT_EQ(member(cr, "columnformats", where).items.size(), 3u) << where;
                    for (std::size_t k = 0; k < tests.size(); ++k) {
                        const std::vector<Json>& row = table[k + 1].items;
                        ASSERT_EQ(row.size(), 4u) << where;
                        EXPECT_EQ(row[0].type, Type::boolean) << where;
                        EXPECT_EQ(row[0].boolean, utf8(member(tests[k], "status", where)) == "passed") << where;
                        EXPECT_EQ(utf8(row[1]), utf8(member(tests[k], "name", where))) << where;
                        EXPECT_EQ(utf8(row[2]), std::to_string(number(member(tests[k], "score", where))) + " of " +
                                                    std::to_string(number(member(tests[k], "max_score", where))))
                            << where;
                        EXPECT_EQ(utf8(row[3]), utf8(member(tests[k], "output", where))) << where;
                    }
                }
            }
        }
    }
}

// The plain name at every level, by both rules.
TEST(Autograders, EachFormatHoldsItsFieldsAndTheModelsScore) { holdEveryOutcome(0, 0); }

// Each hostile name at one level, every level among them.
TEST(Autograders, EachFormatHoldsHostileNames) { holdEveryOutcome(1, names.size() - 1); }

// Gradescope's visibility, as asked, on the whole and on each test; and
// the options' usage errors.
TEST(Autograders, VisibilityAndUsage) {
    Scratch s;
    const std::string file = s.put("t.txt", values(correctCells(pat), 6));
    for (const char* v : {"visible", "hidden", "after_due_date", "after_published"}) {
        const Json j = parsed(runArgs({"--check", "--gradescope", "--visibility", v, pat, file}).out, v);
        EXPECT_EQ(utf8(member(j, "visibility", v)), v);
        for (const Json& t : member(j, "tests", v).items) EXPECT_EQ(utf8(member(t, "visibility", v)), v);
    }
    const struct {
        std::vector<std::string> args;
        std::string error;
    } usage[] = {
        {{"--check", "--gradescope", "--visibility", "public", pat, file},
         "--visibility takes visible, hidden, after_due_date or after_published"},
        {{"--check", "--prairielearn", "--visibility", "hidden", pat, file}, "--visibility goes with --gradescope"},
        {{"--check", "--gradescope", "--coderunner", pat, file},
         "--gradescope, --prairielearn and --coderunner each write a submission's results: give one"},
        {{"--check", "--prairielearn", pat, file, file}, "--prairielearn grades one FILE: give a PATTERN and a FILE"},
        {{"--check", "--coderunner", "--json", pat, file},
         "--coderunner writes one submission's results, and goes with no other option for a class"},
        {{"--check", "--feedback-level", "4", "--coderunner", pat, file}, "--feedback-level takes 0, 1, 2 or 3"},
    };
    for (const auto& c : usage) {
        const ChildResult r = runArgs(c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.out, "") << c.error;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "kmp-dfa: " + c.error);
    }
}

// A submission whose bytes cannot be taken (a folder handed in as the file)
// could not be read: each format's status is 1, as for a missing file,
// its score 0, and PrairieLearn does not count it as graded.
TEST(Autograders, AFileThatCannotBeTakenCouldNotBeRead) {
    Scratch s;
    const std::string folder = s.dir + "/table.txt";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    for (const char* format : {"--gradescope", "--prairielearn", "--coderunner"}) {
        const ChildResult r = runArgs({"--check", format, pat, folder});
        EXPECT_EQ(r.status, 1) << format;
        EXPECT_EQ(r.err, "") << format;
        const Json j = parsed(r.out, format);
        EXPECT_EQ(number(member(j, std::string(format) == "--coderunner" ? "fraction" : "score", format)), 0u)
            << format;
        if (std::string(format) == "--prairielearn") {
            EXPECT_EQ(member(j, "gradable", format).type, Type::boolean);
            EXPECT_FALSE(member(j, "gradable", format).boolean);
        }
    }
}

// system: the shell's status of command, or -1 when it did not exit.
int system(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string examples = KMP_DFA_EXAMPLES;

// onPath: the start of a command with the program's folder first in PATH.
std::string onPath() {
    const std::string exe = KMP_DFA_EXE;
    return "PATH='" + exe.substr(0, exe.rfind('/')) + "':\"$PATH\" ";
}

// PrairieLearn's question: its info.json, and its run.sh run as the
// external grader runs it, in a folder laid out as /grade.
TEST(Autograders, PrairieLearnsQuestionGrades) {
    const std::string question = examples + "/prairielearn/question";
    const Json info = parsed(slurp(question + "/info.json"), "info.json");
    EXPECT_EQ(utf8(member(info, "gradingMethod", "info.json")), "External");
    const Json& options = member(info, "externalGradingOptions", "info.json");
    EXPECT_TRUE(member(options, "enabled", "info.json").boolean);
    EXPECT_EQ(utf8(member(options, "entrypoint", "info.json")), "/grade/tests/run.sh");
    EXPECT_NE(slurp(question + "/question.html").find("file-name=\"table.txt\""), std::string::npos);

    Scratch s;
    std::filesystem::create_directories(s.dir + "/tests");
    std::filesystem::create_directories(s.dir + "/student");
    std::filesystem::copy_file(question + "/tests/run.sh", s.dir + "/tests/run.sh");
    std::filesystem::copy_file(question + "/tests/pattern", s.dir + "/tests/pattern");
    const std::string command =
        onPath() + "GRADE_ROOT='" + s.dir + "' '" + s.dir + "/tests/run.sh' >'" + s.dir + "/log' 2>&1";
    std::vector<std::int32_t> wrong = correctCells(pat);
    wrong[6 + 5] = 0;
    const struct {
        std::string table;
        bool exists, gradable;
        double score;
        std::size_t tests;
    } cases[] = {
        {values(correctCells(pat), 6), true, true, 1, 3},
        {values(wrong, 6), true, true, 17.0 / 18, 3},
        {"1 1 3\n", true, false, 0, 1},
        {"", false, false, 0, 1},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(s.dir + "/student/table.txt");
        if (c.exists) s.put("student/table.txt", c.table);
        ASSERT_EQ(system(command), 0) << slurp(s.dir + "/log");
        const Json results = parsed(slurp(s.dir + "/results/results.json"), c.table);
        holdMembers(results, prairieTop, c.table);
        EXPECT_EQ(member(results, "gradable", c.table).boolean, c.gradable) << c.table;
        EXPECT_NEAR(std::stod(member(results, "score", c.table).number), c.score, 1e-12) << c.table;
        EXPECT_EQ(member(results, "tests", c.table).items.size(), c.tests) << c.table;
    }
    // A level beside the pattern is the results'.
    s.put("tests/feedback-level", "0\n");
    ASSERT_EQ(system(command), 0) << slurp(s.dir + "/log");
    EXPECT_EQ(member(parsed(slurp(s.dir + "/results/results.json"), "level 0"), "tests", "level 0").items.size(), 1u);
}

// pythonString: s as CodeRunner's e('py') escapes it into a Python string.
std::string pythonString(const std::string& s) {
    std::string to;
    for (const char c : s) {
        if (c == '\\' || c == '"' || c == '\'') to += '\\';
        if (c == '\n') {
            to += "\\n";
        } else if (c == '\r') {
            to += "\\r";
        } else {
            to += c;
        }
    }
    return to;
}

// CodeRunner's template, its Twig made as CodeRunner makes it, run by
// python3 on answers a student can type: its output is kmp-dfa's JSON.
TEST(Autograders, CodeRunnersTemplateGrades) {
    if (system("python3 -c 'import json, subprocess, tempfile' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
    const std::string templ = slurp(examples + "/coderunner/template.py");
    std::vector<std::int32_t> wrong = correctCells(pat);
    wrong[6 + 5] = 0;
    const struct {
        std::string answer, level;
        double fraction;
        std::size_t rows;
    } cases[] = {
        {values(correctCells(pat), 6), "1", 1, 3},
        {values(wrong, 6), "2", 17.0 / 18, 3},
        {values(wrong, 6), "0", 17.0 / 18, 1},
        {"\"\"\" ''' \\ </pre><script>alert(1)</script>\r\n", "1", 0, 1},
        {"", "3", 0, 1},
    };
    Scratch s;
    for (const auto& c : cases) {
        std::string script = templ;
        const std::pair<std::string, std::string> twig[] = {
            {"{{ STUDENT_ANSWER | e('py') }}", pythonString(c.answer)},
            {"{{ pattern | e('py') }}", pat},
            {"{{ level | default(1) | e('py') }}", c.level},
        };
        for (const auto& [from, to] : twig) {
            const std::size_t at = script.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            script.replace(at, from.size(), to);
        }
        s.put("prog.py", script);
        ASSERT_EQ(system(onPath() + "python3 '" + s.dir + "/prog.py' >'" + s.dir + "/out' 2>'" + s.dir + "/err'"), 0)
            << slurp(s.dir + "/err");
        const std::string out = slurp(s.dir + "/out");
        const Json j = parsed(out.substr(0, out.find_last_not_of('\n') + 1), c.answer);
        holdMembers(j, codeRunnerTop, c.answer);
        EXPECT_NEAR(std::stod(member(j, "fraction", c.answer).number), c.fraction, 1e-12) << c.answer;
        EXPECT_EQ(member(j, "testresults", c.answer).items.size(), c.rows + 1) << c.answer;
        const std::string prologue = utf8(member(j, "prologuehtml", c.answer));
        EXPECT_EQ(prologue.find("<script>"), std::string::npos) << prologue;
        EXPECT_EQ(prologue.rfind("<pre>Feedback on ./table.txt\n", 0), 0u) << prologue;
    }
}

}  // namespace

namespace {

// A row that carries the score's cost names the part of the rule that gave
// the score: abab with its rows swapped, every spine entry wrong as typed,
// is one slip graded as mended (all but one entry), not a construction
// never begun; a table whose spine is wrong and that no slip explains gets
// the strict score, the entries right as typed.
TEST(Autograders, TheRowsCostIsTheRuleThatGaveTheScore) {
    Scratch s;
    const std::vector<std::int32_t> right = correctCells("abab");
    const auto strictly = [&](const std::vector<std::int32_t>& cells) {
        std::int64_t n = 0;
        for (std::size_t e = 0; e < cells.size(); ++e) n += cells[e] == right[e];
        return n;
    };
    const std::vector<std::int32_t> swapped = {right[4], right[5], right[6], right[7],
                                               right[0], right[1], right[2], right[3]};
    const std::vector<std::int32_t> spineWrong = {0, 1, 0, 1, 2, 0, 4, 0};
    const struct {
        std::string name;
        std::vector<std::int32_t> cells;
        std::int64_t points;
        std::string says, never;
    } cases[] = {
        {"rows swapped", swapped, 7, "one typing slip explains the table", "construction never began"},
        {"spine wrong, no slip", spineWrong, strictly(spineWrong), "The entries of this row that differ",
         "typing slip"},
    };
    for (const auto& c : cases) {
        const std::string file = s.put(c.name + ".txt", values(c.cells, 4));
        const Json j = parsed(runArgs({"--check", "--gradescope", "--feedback-level", "1", "abab", file}).out, c.name);
        std::string outputs;
        for (const Json& t : member(j, "tests", c.name).items) outputs += utf8(member(t, "output", c.name)) + "\n";
        EXPECT_EQ(member(j, "score", c.name).integer(), c.points) << c.name << "\n" << outputs;
        EXPECT_NE(outputs.find(c.says), std::string::npos) << c.name << "\n" << outputs;
        EXPECT_EQ(outputs.find(c.never), std::string::npos) << c.name << "\n" << outputs;
    }
}

}  // namespace
