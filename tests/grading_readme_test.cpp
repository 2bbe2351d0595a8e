// The README's "Grading a class", followed as an instructor would: each of
// its command blocks run in order in a folder of their own, with the
// students' tables made between the first two, and what each step makes
// held to what the README says it makes.
#include "automaton.h"
#include "child.h"
#include "csv.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The command blocks of the README's section "Grading a class": the lines
// indented as code inside its numbered steps, a block per run of them.
std::vector<std::string> blocks() {
    std::istringstream readme(slurp(KMP_DFA_README));
    std::vector<std::string> found;
    bool inSection = false, inBlock = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Grading a class";
        if (!inSection) continue;
        if (line.rfind("       ", 0) == 0 && line.size() > 7) {
            if (!inBlock) found.emplace_back();
            found.back() += line.substr(7) + "\n";
            inBlock = true;
        } else if (!line.empty()) {
            inBlock = false;
        }
    }
    return found;
}

// runBlock runs block with bash in dir, the program on the PATH and HOME
// at home; its exit status.
int runBlock(const std::string& block, const std::string& dir, const std::string& home) {
    const std::string script = home + "/step.sh";
    std::ofstream(script) << block;
    const std::string exe = KMP_DFA_EXE, bin = exe.substr(0, exe.rfind('/'));
    const std::string command = "cd '" + dir + "' && PATH='" + bin + "':\"$PATH\" HOME='" + home + "' bash '" + script +
                                "' >'" + home + "/step.log' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t longestBorder(const std::string& s) {
    for (std::size_t b = s.size() - 1; b > 0; --b)
        if (s.compare(0, b, s, s.size() - b, b) == 0) return b;
    return 0;
}

TEST(GradingAClass, TheReadmesStepsDoWhatTheySay) {
    const std::vector<std::string> steps = blocks();
    ASSERT_EQ(steps.size(), 7u);
    Scratch s;
    std::string ids;
    for (int i = 1; i <= 30; ++i) ids += (i < 10 ? "s0" : "s") + std::to_string(i) + "\n";
    s.put("ids.txt", ids);
    fs::create_directory(s.dir + "/class");

    // 1. A pattern for each of 30 students.
    ASSERT_EQ(runBlock(steps[0], s.dir, s.dir), 0) << slurp(s.dir + "/step.log");
    const CsvRead patterns = readCsv(slurp(s.dir + "/patterns.csv"));
    ASSERT_EQ(patterns.records.size(), 31u);
    EXPECT_EQ(patterns.records[0], (std::vector<std::string>{"id", "pattern"}));
    std::set<std::string> distinct;
    for (std::size_t k = 1; k <= 30; ++k) {
        const std::string& pat = patterns.records[k][1];
        EXPECT_EQ(patterns.records[k][0], ids.substr((k - 1) * 4, 3));
        EXPECT_EQ(pat.size(), 8u) << pat;
        EXPECT_EQ(distinctLetters(pat), "abc") << pat;
        EXPECT_GE(longestBorder(pat), 2u) << pat;
        distinct.insert(pat);
    }
    EXPECT_GE(distinct.size(), 25u);

    // The students: most right, some with a wrong entry, some with rows
    // swapped, one who handed nothing in, and a late file no row names.
    for (std::size_t k = 1; k <= 30; ++k) {
        const std::string id = patterns.records[k][0], pat = patterns.records[k][1];
        std::vector<std::int32_t> t = kmpAutomaton(pat, "abc");
        if (k % 3 == 1) t[8 + 7] = 0;  // b at 7
        if (k % 5 == 2)
            for (std::size_t j = 0; j < 8; ++j) std::swap(t[j], t[8 + j]);
        if (k != 7) s.put("class/" + id + ".txt", values(t, 8));
    }
    s.put("class/late.txt", values(kmpAutomaton("abcabcab", "abc"), 8));

    // 2. The roster.
    ASSERT_EQ(runBlock(steps[1], s.dir, s.dir), 0) << slurp(s.dir + "/step.log");
    const CsvRead roster = readCsv(slurp(s.dir + "/class/roster.csv"));
    ASSERT_EQ(roster.records.size(), 31u);
    EXPECT_EQ(roster.records[0], (std::vector<std::string>{"id", "pattern", "file"}));
    EXPECT_EQ(roster.records[3], (std::vector<std::string>{"s03", patterns.records[3][1], "s03.txt"}));

    // 3. Graded by roster, with the summary: one missing, so status 1.
    EXPECT_EQ(runBlock(steps[2], s.dir, s.dir), 1) << slurp(s.dir + "/step.log");
    const std::string report = slurp(s.dir + "/report.txt");
    std::istringstream lines(report);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) said.push_back(line);
    ASSERT_GT(said.size(), 31u) << report;
    for (std::size_t k = 1; k <= 30; ++k) {
        const std::string id = patterns.records[k][0];
        const std::string want = k == 7                     ? "[s07] s07.txt: missing"
                                 : k % 3 == 1 || k % 5 == 2 ? "[" + id + "] " + id + ".txt: differs in "
                                                            : "[" + id + "] " + id + ".txt: the KMP automaton";
        EXPECT_EQ(said[k - 1].substr(0, want.size()), want);
    }
    EXPECT_EQ(said[30], "Summary of 30 submissions");
    EXPECT_EQ(said.back(), "  files no row names: late.txt");

    // 4. A feedback file for each student.
    EXPECT_EQ(runBlock(steps[3], s.dir, s.dir), 1) << slurp(s.dir + "/step.log");
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(s.dir + "/feedback")) files.insert(e.path().filename().string());
    EXPECT_EQ(files.size(), 30u);
    const std::string one = slurp(s.dir + "/feedback/s01.feedback.txt");
    EXPECT_EQ(one.rfind("Feedback on s01.txt, handed in by s01\nPattern: " + patterns.records[1][1] + "\n", 0), 0u)
        << one;
    EXPECT_NE(one.find("b at state 7: 0, should be "), std::string::npos) << one;

    // 5. The gradebook's CSV, and Moodle's and Canvas's imports: one
    // missing, so status 1.
    EXPECT_EQ(runBlock(steps[4], s.dir, s.dir), 1) << slurp(s.dir + "/step.log");
    const CsvRead grades = readCsv(slurp(s.dir + "/grades.csv"));
    ASSERT_EQ(grades.records.size(), 31u);
    EXPECT_EQ(grades.records[0], (std::vector<std::string>{"id", "file", "result", "score", "points", "max",
                                                           "root_mistakes", "slip", "feedback"}));
    for (std::size_t k = 1; k <= 30; ++k) {
        EXPECT_EQ(grades.records[k][0], patterns.records[k][0]);
        EXPECT_EQ(grades.records[k][5], "24");
        const std::string points = k == 7 ? "0" : k % 3 == 1 || k % 5 == 2 ? "23" : "24";
        EXPECT_EQ(grades.records[k][4], points) << k;
    }
    const CsvRead moodle = readCsv(slurp(s.dir + "/moodle.csv"));
    const CsvRead canvas = readCsv(slurp(s.dir + "/canvas.csv"));
    ASSERT_EQ(moodle.records.size(), 31u);
    ASSERT_EQ(canvas.records.size(), 31u);
    EXPECT_EQ(moodle.records[0], (std::vector<std::string>{"id", "KMP table"}));
    EXPECT_EQ(canvas.records[0],
              (std::vector<std::string>{"Student", "ID", "SIS User ID", "SIS Login ID", "Section", "KMP table"}));
    for (std::size_t k = 1; k <= 30; ++k) {
        EXPECT_EQ(moodle.records[k], (std::vector<std::string>{grades.records[k][0], grades.records[k][4]}));
        EXPECT_EQ(canvas.records[k],
                  (std::vector<std::string>{"", grades.records[k][0], "", "", "", grades.records[k][4]}));
    }

    // 7. The grading as JSON with its summary, for the page's class view
    // (which the browser tests open): a line per student, then the summary.
    EXPECT_EQ(runBlock(steps[6], s.dir, s.dir), 1) << slurp(s.dir + "/step.log");
    std::istringstream json(slurp(s.dir + "/class.jsonl"));
    std::vector<std::string> objects;
    for (std::string line; std::getline(json, line);) objects.push_back(line);
    ASSERT_EQ(objects.size(), 31u);
    for (std::size_t k = 1; k <= 30; ++k)
        EXPECT_EQ(objects[k - 1].rfind(
                      "{\"id\":\"" + patterns.records[k][0] + "\",\"pattern\":\"" + patterns.records[k][1] + "\",", 0),
                  0u)
            << objects[k - 1];
    EXPECT_EQ(objects[30].rfind("{\"summary\":true,", 0), 0u) << objects[30];

    // 6. The Gradescope zip, made in the source tree.
    if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null && command -v git >/dev/null") != 0 ||
        !fs::exists(KMP_DFA_EXAMPLES "/../.git"))
        GTEST_SKIP() << "zip, unzip, git or a git checkout is missing";
    EXPECT_EQ(runBlock(steps[5], KMP_DFA_EXAMPLES "/..", s.dir), 0) << slurp(s.dir + "/step.log");
    ASSERT_TRUE(fs::exists(s.dir + "/kmp-autograder.zip"));
    EXPECT_EQ(std::system(("unzip -q '" + s.dir + "/kmp-autograder.zip' -d '" + s.dir + "/zip'").c_str()), 0);
    EXPECT_EQ(slurp(s.dir + "/zip/pattern"), "ababac\n");
    EXPECT_TRUE(fs::exists(s.dir + "/zip/setup.sh"));
    EXPECT_TRUE(fs::exists(s.dir + "/zip/run_autograder"));
}

}  // namespace
