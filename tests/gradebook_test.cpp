// The gradebooks' own columns: a roster's ids taken from the column a
// gradebook exports them under, the column named in the summary, and
// --csv=moodle and --csv=canvas held to each import's columns and to the
// program's own CSV, row by row.
#include "child.h"
#include "csv.h"
#include "json_parse.h"
#include "oracle.h"
#include "roster.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The names a gradebook gives its ids, in the order they are preferred
// when a header has more than one, compared without case or spaces.
const std::vector<std::string> idNames = {"id", "idnumber", "studentid", "sisuserid", "username"};

// Lowers only the ASCII letters A to Z and drops spaces and tabs wherever they stand, so " Student
// ID " becomes "studentid". "user name id" becomes "usernameid", which is none of idNames.
std::string compared(const std::string& name) {
    std::string s;
    for (const char c : name)
        if (c != ' ' && c != '\t') s += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// expectedIdColumn: the model's choice among a header's columns: the
// first column of the most preferred name, or -1.
int expectedIdColumn(const std::vector<std::string>& header) {
    // The names are the outer loop, so preference beats position: for username, SIS User ID the
    // answer is 1, since sisuserid comes before username in idNames. The inner loop takes the
    // leftmost of equal names, so ID number twice gives 0.
    for (const std::string& name : idNames)
        for (std::size_t k = 0; k < header.size(); ++k)
            if (compared(header[k]) == name) return static_cast<int>(k);
    return -1;
}

TEST(Gradebook, TheRostersIdsComeFromTheGradebooksColumn) {
    const std::vector<std::vector<std::string>> headers = {
        {"id"},
        {"ID number"},
        {" Student ID "},
        {"SIS User ID"},
        {"username"},
        {"Username"},
        {"IDNumber"},
        {"Student", "ID", "SIS User ID", "SIS Login ID", "Section"},  // Canvas's export
        {"First name", "Last name", "ID number", "Email address"},    // Moodle's
        {"username", "SIS User ID"},
        {"Student ID", "ID number"},
        {"ID number", "ID number"},
        {"email"},
        {"Student"},
        {"user name id"},
    };
    for (const auto& h : headers) {
        std::string text, record;
        // Each cell holds its own column's number, so the id read back tells which column was
        // used. Student ID, ID number gets the record v0,v1,f.txt, and an id of v1 shows that the
        // second was taken.
        for (std::size_t k = 0; k < h.size(); ++k) {
            text += h[k] + ",";
            record += "v" + std::to_string(k) + ",";
        }
        text += "file\n" + record + "f.txt\n";
        const Roster r = rosterOf(text, "", "ab");
        const int want = expectedIdColumn(h);
        // The last three headers come here: none of their columns compares equal to a name in
        // idNames, so the roster must be refused with this message.
        if (want < 0) {
            EXPECT_EQ(r.trouble,
                      "the roster's header has no id column (id, ID number, Student ID, SIS User ID or username): it "
                      "names the columns id and file, and may name pattern")
                << text;
            continue;
        }
        ASSERT_EQ(r.trouble, "") << text;
        // An assertion that ends the test, because rows[0] is read next.
        ASSERT_EQ(r.rows.size(), 1u) << text;
        EXPECT_EQ(r.rows[0].id, "v" + std::to_string(want)) << text;
        std::string name = h[static_cast<std::size_t>(want)];
        // idColumn is expected as the header writes it, less the spaces at its ends: " Student ID
        // " is held to "Student ID", with its case and inner space kept. A matched name has
        // letters, so neither search can come back empty.
        name = name.substr(name.find_first_not_of(' '));
        name = name.substr(0, name.find_last_not_of(' ') + 1);
        EXPECT_EQ(r.idColumn, name) << text;
    }
}

// A class of three, by a roster exported from a gradebook: the right
// table, one wrong entry, a missing file.
struct Class {
    Scratch s;
    // Writes the table files and roster.csv under the same names at each call, changing only the
    // id column's heading. Finish the runs on one roster before calling this again.
    std::string roster(const std::string& idColumn) const {
        std::vector<std::int32_t> wrong = correctCells("ababac");
        // The cells lie row by row, six states to a letter, so 6 + 5 is the second row's last
        // cell. The right entry there is 4: after ababa, a b leaves abab matched.
        wrong[6 + 5] = 0;  // b at 5, a root mistake
        s.put("right.txt", values(correctCells("ababac"), 6));
        s.put("wrong.txt", values(wrong, 6));
        // The id u,2 is quoted because it holds a comma, so the outputs have to quote it too.
        // gone.txt is not written here, which makes Cy's submission the missing one.
        return s.put("roster.csv",
                     "Name," + idColumn + ",file\nAnn,u1,right.txt\nBo,\"u,2\",wrong.txt\nCy,u3,gone.txt\n");
    }
};

TEST(Gradebook, TheSummaryNamesTheIdColumn) {
    const Class c;
    const std::string roster = c.roster("ID number");
    const ChildResult text = runArgs({"--check", "--roster", roster, "--summary", "ababac"});
    EXPECT_NE(text.out.find("\nSummary of 3 submissions\n  ids from the roster's column ID number\n"),
              std::string::npos)
        << text.out;
    const ChildResult json = runArgs({"--check", "--roster", roster, "--summary", "--json", "ababac"});
    // The summary is the last line of the output. Searching from size - 2 steps over the final
    // newline to find the one before it: in "a\nb\n" that is index 1, and the line starts at 2.
    const std::string last = json.out.substr(json.out.rfind('\n', json.out.size() - 2) + 1);
    Json summary;
    std::string why;
    ASSERT_TRUE(parseJson(last, summary, why)) << why << last;
    ASSERT_NE(summary["id_column"], nullptr) << last;
    EXPECT_EQ(summary["id_column"]->latin1(), "ID number");
    // The roster's own name, id, goes unsaid.
    EXPECT_EQ(runArgs({"--check", "--roster", c.roster("id"), "--summary", "ababac"}).out.find("ids from"),
              std::string::npos);
}

TEST(Gradebook, MoodleAndCanvasImportsColumns) {
    const Class c;
    // The roster's id column, and where Canvas keys it.
    const struct {
        std::string idColumn;
        // An index into the six Canvas columns checked below: 1 is ID, 2 is SIS User ID and 3 is
        // SIS Login ID.
        std::size_t canvasKey;
    } rosters[] = {{"id", 1}, {"SIS User ID", 2}, {"ID number", 2}, {"Student ID", 2}, {"username", 3}};
    for (const auto& k : rosters) {
        const std::string roster = c.roster(k.idColumn);
        const CsvRead own = readCsv(runArgs({"--check", "--roster", roster, "--csv", "ababac"}).out);
        ASSERT_EQ(own.records.size(), 4u);
        const std::vector<std::string> ids = {"u1", "u,2", "u3"};
        // With a roster, the points are field 4 of the program's own CSV; record 0 is the header.
        const std::vector<std::string> points = {own.records[1][4], own.records[2][4], own.records[3][4]};
        // Pins the points to known numbers before the imports are compared with them: three
        // letters by six states make 18, one wrong entry leaves 17, and a missing file scores 0.
        EXPECT_EQ(points, (std::vector<std::string>{"18", "17", "0"})) << k.idColumn;

        const ChildResult m = runArgs({"--check", "--roster", roster, "--csv=moodle", "ababac"});
        EXPECT_EQ(m.status, 1) << k.idColumn;  // one missing, as for --csv
        const CsvRead moodle = readCsv(m.out);
        ASSERT_EQ(moodle.records.size(), 4u) << m.out;
        // The id column keeps the heading the roster gave it.
        EXPECT_EQ(moodle.records[0], (std::vector<std::string>{k.idColumn, "KMP table"}));
        for (std::size_t row = 0; row < 3; ++row)
            EXPECT_EQ(moodle.records[row + 1], (std::vector<std::string>{ids[row], points[row]})) << k.idColumn;

        const CsvRead canvas = readCsv(runArgs({"--check", "--roster", roster, "--csv=canvas", "ababac"}).out);
        ASSERT_EQ(canvas.records.size(), 4u) << k.idColumn;
        EXPECT_EQ(canvas.records[0],
                  (std::vector<std::string>{"Student", "ID", "SIS User ID", "SIS Login ID", "Section", "KMP table"}));
        for (std::size_t row = 0; row < 3; ++row) {
            // Starts with six empty cells and fills two, so the comparison also demands that the
            // others stay empty, the student's name among them. For username, Bo's row has u,2 at
            // 3 and 17 at 5.
            std::vector<std::string> want(6);
            want[k.canvasKey] = ids[row];
            want[5] = points[row];
            EXPECT_EQ(canvas.records[row + 1], want) << k.idColumn;
        }
    }
}

TEST(Gradebook, UsageErrors) {
    const std::string hint = "Try 'kmp-dfa --help' for more information.\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--check", "--csv=xls", "--roster", "r.csv", "ab"},
         "--csv takes moodle or canvas, as --csv=moodle, or no FORMAT for the program's own columns"},
        {{"--check", "--csv=", "--roster", "r.csv", "ab"},
         "--csv takes moodle or canvas, as --csv=moodle, or no FORMAT for the program's own columns"},
        {{"--check", "--csv=moodle", "ab", "f"}, "--csv=moodle keys its rows by the roster's ids: give a --roster"},
        {{"--check", "--csv=canvas", "--json", "--roster", "r.csv", "ab"},
         "--csv and --json are two ways to write the lines: give one"},
    };
    for (const auto& k : cases) {
        const ChildResult r = runArgs(k.args);
        EXPECT_EQ(r.status, 2) << k.err;
        EXPECT_EQ(r.out, "") << k.err;
        // Compares the whole of standard error, so a second message or a missing hint fails as
        // well.
        EXPECT_EQ(r.err, "kmp-dfa: " + k.err + "\n" + hint);
    }
}

}  // namespace
