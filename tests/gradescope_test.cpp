// --gradescope and examples/gradescope: results.json held to the fields of
// Gradescope's autograder format (written out below from its
// documentation: the top level's and each test's names and types, and the
// values of visibility and status), its score to the CSV's and its tests
// to the table's rows; run_autograder run as Gradescope runs it, in a
// folder laid out as /autograder; the zip make-zip.sh makes.
#include "automaton.h"
#include "child.h"
#include "json_parse.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string examples = KMP_DFA_EXAMPLES "/gradescope";

std::string text(const Json& j) { return j.utf8(); }

// The autograder's results format: each member's name and type, at the
// top level and in each test.
using Type = Json::Type;
const std::map<std::string, Type> topLevel = {
    {"score", Type::number},         {"execution_time", Type::number},     {"output", Type::string},
    {"output_format", Type::string}, {"test_output_format", Type::string}, {"test_name_format", Type::string},
    {"visibility", Type::string},    {"stdout_visibility", Type::string},  {"extra_data", Type::object},
    {"tests", Type::array},          {"leaderboard", Type::array},
};
const std::map<std::string, Type> testLevel = {
    {"score", Type::number},      {"max_score", Type::number},     {"status", Type::string},
    {"name", Type::string},       {"name_format", Type::string},   {"number", Type::string},
    {"output", Type::string},     {"output_format", Type::string}, {"tags", Type::array},
    {"visibility", Type::string}, {"extra_data", Type::object},
};
const std::set<std::string> visibilities = {"hidden", "after_due_date", "after_published", "visible"};

// checkFormat: results holds only the format's members, each of its type,
// the visibilities and statuses among the format's values, a score at the
// top or in every test, and no test above its maximum.
void checkFormat(const Json& results, const std::string& where) {
    ASSERT_EQ(results.type, Type::object) << where;
    for (const auto& [name, value] : results.members) {
        const std::string n(name.begin(), name.end());
        ASSERT_EQ(topLevel.count(n), 1u) << where << ": " << n;
        EXPECT_EQ(value.type, topLevel.at(n)) << where << ": " << n;
    }
    if (const Json* v = results["visibility"]) {
        EXPECT_EQ(visibilities.count(text(*v)), 1u) << where;
    }
    if (const Json* v = results["stdout_visibility"]) {
        EXPECT_EQ(visibilities.count(text(*v)), 1u) << where;
    }
    const Json* tests = results["tests"];
    ASSERT_TRUE(results["score"] || tests) << where;
    if (!tests) return;
    for (const Json& t : tests->items) {
        ASSERT_EQ(t.type, Type::object) << where;
        for (const auto& [name, value] : t.members) {
            const std::string n(name.begin(), name.end());
            ASSERT_EQ(testLevel.count(n), 1u) << where << ": " << n;
            EXPECT_EQ(value.type, testLevel.at(n)) << where << ": " << n;
        }
        EXPECT_TRUE(results["score"] || t["score"]) << where;
        if (const Json* v = t["visibility"]) {
            EXPECT_EQ(visibilities.count(text(*v)), 1u) << where;
        }
        if (const Json* s = t["status"]) {
            EXPECT_TRUE(text(*s) == "passed" || text(*s) == "failed") << where;
        }
        if (t["score"] && t["max_score"]) {
            EXPECT_LE(std::stod(t["score"]->number), std::stod(t["max_score"]->number));
        }
    }
}

Json parsed(const std::string& s) {
    Json j;
    std::string why;
    EXPECT_TRUE(parseJson(s, j, why)) << why << s;
    return j;
}

// Tables of ababac: the automaton, a root mistake with one entry that
// follows, rows swapped, a table cut short, none at all.
TEST(Gradescope, ResultsAreTheFormatsAndTheScoresRows) {
    Scratch s;
    std::vector<std::int32_t> key = kmpAutomaton("ababac", "abc"), root = key, swapped = key;
    root[6 + 1] = 0;
    root[6 + 5] = 0;
    for (int j = 0; j < 6; ++j) std::swap(swapped[j], swapped[6 + j]);
    std::vector<std::int32_t> one = key;
    for (std::int32_t& v : one) ++v;  // states numbered from 1
    const struct {
        std::string name, bytes;
        int status;
        std::vector<std::int64_t> rows;  // each row's points, of 6
    } cases[] = {
        {"key.txt", values(key, 6), 0, {6, 6, 6}},
        {"root.txt", values(root, 6), 0, {6, 5, 6}},
        {"swapped.txt", values(swapped, 6), 0, {5, 6, 6}},
        {"one.txt", values(one, 6), 0, {5, 6, 6}},
        {"short.txt", "1 1 3\n", 0, {}},
        {"none.txt", "", 1, {}},
    };
    for (const auto& c : cases) {
        const std::string file = c.name == "none.txt" ? s.dir + "/none.txt" : s.put(c.name, c.bytes);
        for (int level = 0; level <= 3; ++level) {
            const std::string where = c.name + " at level " + std::to_string(level);
            const ChildResult r =
                runArgs({"--check", "--gradescope", "--feedback-level", std::to_string(level), "ababac", file});
            EXPECT_EQ(r.status, c.status) << where;
            ASSERT_EQ(r.out.back(), '\n') << where;
            const Json results = parsed(r.out);
            checkFormat(results, where);
            // The score is the CSV's points, and the tests add up to it.
            const ChildResult csv = runArgs({"--check", "--csv", "ababac", file});
            const std::string row = csv.out.substr(csv.out.find("\r\n") + 2);
            std::vector<std::string> fields;
            for (std::size_t at = 0; fields.size() < 5; at = row.find(',', at) + 1)
                fields.push_back(row.substr(at, row.find(',', at) - at));
            EXPECT_EQ(results["score"]->number, fields[3]) << where;
            std::int64_t sum = 0, max = 0;
            for (const Json& t : results["tests"]->items) {
                sum += t["score"]->integer();
                max += t["max_score"]->integer();
            }
            EXPECT_EQ(std::to_string(sum), fields[3]) << where;
            EXPECT_EQ(max, 18) << where;
            // A test for each letter's row, when the table was read whole
            // and the level names entries; at level 0 one, which says
            // only whether the table is right.
            const auto& tests = results["tests"]->items;
            if (c.rows.empty() || level == 0) {
                ASSERT_EQ(tests.size(), 1u) << where;
                EXPECT_EQ(text(*tests[0]["name"]), "the table") << where;
                const std::map<std::string, std::string> said = {
                    {"key.txt", "Every entry of the table is right."},
                    {"one.txt", "Every entry of the table is right, its states read as numbered from 1."},
                    {"root.txt", "The table is not right: 2 of its 18 entries differ."},
                    {"swapped.txt", "The table is not right: 12 of its 18 entries differ."},
                };
                if (said.count(c.name)) {
                    EXPECT_EQ(text(*tests[0]["output"]), said.at(c.name)) << where;
                }
                continue;
            }
            ASSERT_EQ(tests.size(), 3u) << where;
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(text(*tests[k]["name"]), std::string("row ") + "abc"[k]) << where;
                EXPECT_EQ(tests[k]["score"]->integer(), c.rows[k]) << where;
                EXPECT_EQ(tests[k]["max_score"]->integer(), 6) << where;
            }
            // The output is the feedback file's text at that level.
            s.put("roster.csv", "id,file\nx," + file + "\n");
            runArgs({"--check", "--roster", s.dir + "/roster.csv", "--feedback", s.dir + "/fb", "--feedback-level",
                     std::to_string(level), "ababac"});
            std::string feedback = slurp(s.dir + "/fb/x.feedback.txt");       // named by the roster's id
            feedback.replace(0, feedback.find('\n'), "Feedback on " + file);  // no id here
            EXPECT_EQ(text(*results["output"]), feedback) << where;
            EXPECT_EQ(text(*results["output"]).find("should be") != std::string::npos,
                      level == 3 && c.name != "key.txt" && c.name != "one.txt")
                << where;
        }
    }
}

// A slip costs one entry, taken from the row where the table first differs:
// a row with every entry right passes with all its points, at every level
// that has rows, wherever the slip is.
TEST(Gradescope, ARowWithEveryEntryRightPasses) {
    Scratch s;
    const std::vector<std::int32_t> key = kmpAutomaton("ababac", "abc");
    for (const std::size_t first : {0, 1}) {  // rows a and b swapped, then b and c
        std::vector<std::int32_t> t = key;
        for (std::size_t j = 0; j < 6; ++j) std::swap(t[first * 6 + j], t[(first + 1) * 6 + j]);
        const std::string file = s.put("swapped.txt", values(t, 6));
        for (int level = 1; level <= 3; ++level) {
            const std::string where = "rows from " + std::to_string(first) + ", level " + std::to_string(level);
            const Json results = parsed(
                runArgs({"--check", "--gradescope", "--feedback-level", std::to_string(level), "ababac", file}).out);
            checkFormat(results, where);
            EXPECT_EQ(results["score"]->integer(), 17) << where;
            const auto& tests = results["tests"]->items;
            ASSERT_EQ(tests.size(), 3u) << where;
            for (std::size_t row = 0; row < 3; ++row) {
                const bool swapped = row == first || row == first + 1;
                EXPECT_EQ(text(*tests[row]["status"]), swapped ? "failed" : "passed") << where << row;
                EXPECT_EQ(tests[row]["score"]->integer(), row == first ? 5 : 6) << where << row;
            }
            EXPECT_NE(text(*tests[first]["output"]).find("one typing slip explains the table"), std::string::npos)
                << where;
        }
    }
}

// Strictly, a row loses each of its wrong entries, and the feedback says
// the rule it was scored by.
TEST(Gradescope, TheStrictRule) {
    Scratch s;
    std::vector<std::int32_t> root = kmpAutomaton("ababac", "abc");
    root[6 + 1] = 0;
    root[6 + 5] = 0;
    const std::string file = s.put("root.txt", values(root, 6));
    const Json results = parsed(runArgs({"--check", "--gradescope", "--score-rule", "strict", "ababac", file}).out);
    checkFormat(results, "strict");
    EXPECT_EQ(results["score"]->integer(), 16);
    const auto& tests = results["tests"]->items;
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[1]["score"]->integer(), 4);
    EXPECT_NE(text(*results["output"])
                  .find("Score: 16 of 18 entries (0.8889), by the rule that each entry scores "
                        "when it is right as typed (the strict rule).\n"),
              std::string::npos)
        << text(*results["output"]);
}

// run_autograder as Gradescope runs it: the pattern beside it, the
// submission's one file, results.json written.
TEST(Gradescope, RunAutograderWritesResults) {
    Scratch s;
    fs::create_directories(s.dir + "/source");
    fs::create_directories(s.dir + "/submission");
    fs::copy_file(examples + "/run_autograder", s.dir + "/source/run_autograder");
    fs::copy_file(examples + "/pattern", s.dir + "/source/pattern");
    const std::string pat = slurp(examples + "/pattern").substr(0, slurp(examples + "/pattern").find('\n'));
    s.put("submission/my table.txt", values(kmpAutomaton(pat, distinctLetters(pat)), pat.size()));
    const std::string exe = KMP_DFA_EXE, bin = exe.substr(0, exe.rfind('/'));
    const std::string command = "PATH='" + bin + "':\"$PATH\" AUTOGRADER_ROOT='" + s.dir + "' '" + s.dir +
                                "/source/run_autograder' >'" + s.dir + "/log' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << slurp(s.dir + "/log");
    EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(s.dir + "/log");
    const Json results = parsed(slurp(s.dir + "/results/results.json"));
    checkFormat(results, "run_autograder");
    EXPECT_EQ(results["score"]->integer(), static_cast<std::int64_t>(distinctLetters(pat).size() * pat.size()));
    // Two files and no table.txt: graded as a missing table.txt.
    s.put("submission/notes.txt", "hi\n");
    s.put("source/feedback-level", "0\n");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << slurp(s.dir + "/log");
    const Json missing = parsed(slurp(s.dir + "/results/results.json"));
    checkFormat(missing, "two files");
    EXPECT_EQ(missing["score"]->integer(), 0);
    EXPECT_NE(text(*missing["output"]).find("Feedback on ./table.txt"), std::string::npos);
    // A submission whose one file is named "-" is that file, not standard
    // input: the script passes it as ./-.
    fs::remove(s.dir + "/submission/notes.txt");
    fs::rename(s.dir + "/submission/my table.txt", s.dir + "/submission/-");
    fs::remove(s.dir + "/source/feedback-level");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << slurp(s.dir + "/log");
    const Json dash = parsed(slurp(s.dir + "/results/results.json"));
    checkFormat(dash, "a file named -");
    EXPECT_EQ(dash["score"]->integer(), static_cast<std::int64_t>(distinctLetters(pat).size() * pat.size()));
    EXPECT_EQ(text(*dash["output"]).rfind("Feedback on ./-\n", 0), 0u) << text(*dash["output"]);
    // A visibility beside the pattern is the results'.
    s.put("source/visibility", "after_published\n");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << slurp(s.dir + "/log");
    EXPECT_EQ(text(*parsed(slurp(s.dir + "/results/results.json"))["visibility"]), "after_published");
}

// The zip holds what setup.sh and run_autograder need at its top.
TEST(Gradescope, TheZipACourseUploads) {
    if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null && command -v git >/dev/null") != 0)
        GTEST_SKIP() << "zip, unzip or git is not installed";
    if (!fs::exists(KMP_DFA_EXAMPLES "/../.git")) GTEST_SKIP() << "not in a git checkout";
    Scratch s;
    EXPECT_EQ(std::system(("bash -n '" + examples + "/setup.sh' && bash -n '" + examples + "/run_autograder'").c_str()),
              0);
    const std::string zip = s.dir + "/autograder.zip";
    ASSERT_EQ(std::system(("'" + examples + "/make-zip.sh' abab '" + zip + "' 1 after_published >/dev/null").c_str()),
              0);
    ASSERT_EQ(std::system(("unzip -q '" + zip + "' -d '" + s.dir + "/unzipped'").c_str()), 0);
    for (const char* name : {"setup.sh", "run_autograder", "kmp-dfa/CMakeLists.txt", "kmp-dfa/src/cli/main.cpp"})
        EXPECT_TRUE(fs::exists(s.dir + "/unzipped/" + name)) << name;
    EXPECT_EQ(slurp(s.dir + "/unzipped/pattern"), "abab\n");
    EXPECT_EQ(slurp(s.dir + "/unzipped/feedback-level"), "1\n");
    EXPECT_EQ(slurp(s.dir + "/unzipped/visibility"), "after_published\n");
    EXPECT_TRUE((fs::status(s.dir + "/unzipped/run_autograder").permissions() & fs::perms::owner_exec) !=
                fs::perms::none);
}

}  // namespace
