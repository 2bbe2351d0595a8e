// --feedback: a file for each student at each level of the hint ladder,
// held to the dialogue's own verdict on the same table and to what each
// level may not give away; the run's other output unchanged; names made
// unique; bytes that are not text escaped and UTF-8 kept.
#include "automaton.h"
#include "child.h"
#include "scratch.h"
#include "session.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

ChildResult run(const std::vector<std::string>& args) {
    ChildOptions opt;
    opt.args = args;
    return runChild("", opt);
}

// A class of ababac: the automaton; b at 1 wrong, and b at 5 wrong only as
// copied from it (a root mistake and one that follows); rows b and a
// swapped; a table cut short; and a row with no file.
struct Class {
    Scratch s;
    // Cells lie row by row, six states to a row, so letter r at state j is at 6 * r + j. The
    // initialisers run in declaration order: key must stay first, since root and swapped start as
    // copies of it.
    std::vector<std::int32_t> key = kmpAutomaton("ababac", "abc"), root = key, swapped = key;
    Class() {
        // The true b at state 1 is 2. Column 5 is copied from the state that baba reaches from 0:
        // that is 3 in the true table, giving b = 4. With b at 1 set to 0, baba goes 0, 1, 0, 1,
        // so column 1 is copied and b at 5 becomes 0 as well.
        root[6 + 1] = 0;
        root[6 + 5] = 0;
        for (int j = 0; j < 6; ++j) std::swap(swapped[j], swapped[6 + j]);
        s.put("key.txt", values(key, 6));
        s.put("root.txt", values(root, 6));
        s.put("swapped.txt", values(swapped, 6));
        // These nine values are all right, row a and half of row b, so what the grader says of
        // this file comes from its length alone.
        s.put("short.txt", "1 1 3 1 5 1 0 2 0\n");
        s.put("roster.csv",
              "id,file\nk1,key.txt\nr1,root.txt\nw1,swapped.txt\n\"Zoë \x1b[2J\",short.txt\nm1,gone.txt\n");
    }
    std::string path(const std::string& name) const { return s.dir + "/" + name; }
    // Reads from the folder fb inside the scratch directory, so a run must have been given
    // path("fb") first. The name comes without its extension: "key" for key.txt.
    std::string feedback(const std::string& name) const { return slurp(s.dir + "/fb/" + name + ".feedback.txt"); }
};

// The dialogue's verdict block on a table of ababac.
std::string verdictOf(const std::vector<std::int32_t>& cells) {
    std::string values;
    for (const std::int32_t v : cells) values += std::to_string(v) + " ";
    // The input ends right after the table, so the last text prompt gets no answer and what
    // follows it is the verdict.
    const std::string out = converse("ababac\n" + values + "\n").out;
    // The prompt must match the program's output byte for byte, its spelling included. The search
    // is from the end because the verdict comes after the last prompt.
    const std::string prompt = "What text you would like to search for using that patttern? \n";
    return out.substr(out.rfind(prompt) + prompt.size());
}

// The rows of the matrix in a feedback file, as numbers.
std::vector<std::int32_t> matrixOf(const std::string& text) {
    std::vector<std::int32_t> cells;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Only matrix rows have a colon right after the indented letter. A line such as "  b at
        // state 1" also starts with two blanks and a letter, but is skipped.
        if (line.rfind("  a:", 0) != 0 && line.rfind("  b:", 0) != 0 && line.rfind("  c:", 0) != 0) continue;
        std::istringstream words(line.substr(4));
        for (std::int32_t v; words >> v;) cells.push_back(v);
    }
    return cells;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Feedback, EachLevelSaysWhatItMayAndNoMore) {
    const Class c;
    // The baseline without --feedback, run once and compared with the run at each level.
    const ChildResult plain = run({"--check", "--roster", c.path("roster.csv"), "ababac"});
    for (int level = 0; level <= 3; ++level) {
        const std::string where = "level " + std::to_string(level);
        std::vector<std::string> args = {"--check", "--roster", c.path("roster.csv"), "--feedback", c.path("fb")};
        // Level 3 is left unsaid, so the last round also checks that it is the default.
        if (level < 3) args.insert(args.end(), {"--feedback-level", std::to_string(level)});
        args.push_back("ababac");
        const ChildResult r = run(args);
        // The run's other output is the same as without --feedback.
        EXPECT_EQ(r.out, plain.out) << where;
        EXPECT_EQ(r.status, plain.status) << where;
        std::set<std::string> names;
        // All four rounds write to the same folder, so this exact set also shows that a later run
        // replaces the earlier files instead of adding numbered ones. The row without a file still
        // gets its feedback.
        for (const auto& e : fs::directory_iterator(c.path("fb"))) names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"key.feedback.txt", "root.feedback.txt", "swapped.feedback.txt",
                                                "short.feedback.txt", "gone.feedback.txt"}))
            << where;

        const std::string key = c.feedback("key"), root = c.feedback("root"), swapped = c.feedback("swapped");
        // rfind with position 0 can match only at the start, so the result is 0 for a text that
        // begins this way and npos otherwise.
        EXPECT_EQ(key.rfind("Feedback on key.txt, handed in by k1\nPattern: ababac\n\n", 0), 0u) << key;
        // The first element spells out std::pair because the list's type is deduced from it; the
        // bare braces after it are then converted to that type.
        for (const auto& [text, cells] : {std::pair{key, c.key}, {root, c.root}, {swapped, c.swapped}})
            EXPECT_EQ(matrixOf(text), cells) << where << text;
        EXPECT_TRUE(has(key, "the table is the KMP automaton") || has(key, "is the KMP automaton of ababac")) << key;
        EXPECT_TRUE(has(key, "Score: 18 of 18 entries (1)")) << key;
        // Two entries differ but only one is lost, 17 / 18 = 0.9444: the entry that follows from
        // the root mistake costs nothing.
        EXPECT_TRUE(has(root, "Score: 17 of 18 entries (0.9444)")) << root;
        // Rows a and b differ at all six states, so twelve entries are wrong, yet the swap is
        // scored as a single slip.
        EXPECT_TRUE(has(swapped, "Score: 17 of 18 entries (0.9444)")) << swapped;
        // No level but the last tells a value the table should hold.
        for (const std::string* text : {&root, &swapped})
            EXPECT_EQ(has(*text, "should be"), level == 3) << where << *text;
        switch (level) {
        case 0:
            // Level 0 gives the count alone, with neither a place nor a root mistake.
            EXPECT_TRUE(has(root, "Result: the table is not the KMP automaton: 2 of its 18 entries differ.\n")) << root;
            EXPECT_FALSE(has(root, "b at state")) << root;
            EXPECT_FALSE(has(root, "Root mistake")) << root;
            break;
        case 1:
            EXPECT_TRUE(
                has(root, "Root mistake: b at state 1. Fix it first: the other differing entry follows from it"))
                << root;
            // Level 1 names the places but not the values found there, hence the check below that
            // " is 0" is absent.
            EXPECT_TRUE(has(root, "  b at state 1 (a root mistake)\n  b at state 5\n")) << root;
            EXPECT_TRUE(has(swapped, "It looks like a typing slip: rows permuted.\n")) << swapped;
            EXPECT_FALSE(has(root, " is 0")) << root;
            break;
        case 2:
            EXPECT_TRUE(has(root, "  b at state 1 is 0, which is wrong: the text read to it is \"ab\"")) << root;
            EXPECT_TRUE(has(root, "  b at state 5 is 0, which is wrong: the text read to it is \"ababab\"")) << root;
            // In the root table ababac goes 1, 0, 1, 0, 1, 0 and never reaches state 6, although
            // the text is the pattern itself.
            EXPECT_TRUE(has(root, "A shortest text it searches wrongly: ababac\n")) << root;
            EXPECT_FALSE(has(root, "They part")) << root;
            break;
        case 3:
            // The dialogue's whole verdict, the root mistake before it.
            EXPECT_TRUE(has(root,
                            "Root mistake: b at state 1. Fix it first: the other differing entry follows from "
                            "it, copied from your own columns.\n" +
                                verdictOf(c.root)))
                << root;
            EXPECT_TRUE(has(swapped, verdictOf(c.swapped))) << swapped;
            EXPECT_TRUE(has(key, verdictOf(c.key))) << key;
            break;
        }
        // A table not read whole and a file not handed in, at every level;
        // a control byte escaped and UTF-8 kept.
        const std::string cut = c.feedback("short");
        // The escape byte comes out as the four characters \x1B, while the two bytes of ë pass
        // through unchanged.
        EXPECT_EQ(cut.rfind("Feedback on short.txt, handed in by Zoë \\x1B[2J\n", 0), 0u) << cut;
        EXPECT_TRUE(has(cut, "Result: the table could not be read: 9 values, the table has 18")) << cut;
        EXPECT_TRUE(has(cut,
                        "Score: 0 of 18 entries (0), by the rule that a table that could not be read whole "
                        "scores 0.\n"))
            << cut;
        EXPECT_TRUE(has(c.feedback("gone"), "No file was handed in.\n")) << c.feedback("gone");
    }
}

// A table whose states are numbered from 1 is shown as it is graded.
TEST(Feedback, StatesNumberedFromOne) {
    Scratch s;
    std::vector<std::int32_t> one = kmpAutomaton("ababac", "abc");
    // Row a, 1 1 3 1 5 1, becomes 2 2 4 2 6 2 in the file, and the accepting 6 becomes 7. The
    // feedback must show row a with the original numbers again.
    for (std::int32_t& v : one) ++v;
    const std::string file = s.put("one.txt", values(one, 6));
    run({"--check", "--feedback", s.dir + "/fb", "ababac", file});
    const std::string text = slurp(s.dir + "/fb/one.feedback.txt");
    EXPECT_NE(text.find("Your states look numbered from 1, so each value is read one less.\n"
                        "Your table, each value one less:\n  state: 0 1 2 3 4 5\n  a:     1 1 3 1 5 1\n"),
              std::string::npos)
        << text;
}

TEST(Feedback, NamesAreMadeUnique) {
    Scratch s;
    fs::create_directory(s.dir + "/a");
    fs::create_directory(s.dir + "/b");
    const std::string table = values(kmpAutomaton("ab", "ab"), 2);
    // Four files in three folders whose names all reduce to s once folder and extension are
    // dropped.
    for (const char* name : {"a/s.txt", "b/s.txt", "s.csv", "s"}) s.put(name, table);
    // The first path is given again at the end: a repeated argument gets a feedback file of its
    // own, the fifth.
    const ChildResult r = run({"--check", "--feedback", s.dir + "/fb", "ab", s.dir + "/a/s.txt", s.dir + "/b/s.txt",
                               s.dir + "/s.csv", s.dir + "/s", s.dir + "/a/s.txt"});
    EXPECT_EQ(r.status, 0);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(s.dir + "/fb")) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"s.feedback.txt", "s-2.feedback.txt", "s-3.feedback.txt",
                                            "s-4.feedback.txt", "s-5.feedback.txt"}));
    // Numbers follow the order of the arguments, so s-3 belongs to s.csv. The heading keeps the
    // path as it was given, which tells the files apart, and without a roster it names no student.
    EXPECT_EQ(slurp(s.dir + "/fb/s-3.feedback.txt").rfind("Feedback on " + s.dir + "/s.csv\n", 0), 0u);
}

TEST(Feedback, AFolderThatCannotBeWrittenFailsTheRun) {
    Scratch s;
    const std::string table = s.put("t.txt", values(kmpAutomaton("ab", "ab"), 2));
    // A regular file stands where a parent folder is needed, so making plain/fb fails with "Not a
    // directory".
    s.put("plain", "");
    const ChildResult r = run({"--check", "--feedback", s.dir + "/plain/fb", "ab", table});
    // The table itself is right and its line is still printed, but the failed folder alone makes
    // the status 2.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              table + ": the KMP automaton\n" + s.dir + "/plain/fb: ** cannot make the folder: Not a directory\n");
}

TEST(Feedback, UsageErrors) {
    const std::string hint = "Try 'kmp-dfa --help' for more information.\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--check", "--feedback", "d", "--feedback-level", "4", "ab"}, "--feedback-level takes 0, 1, 2 or 3"},
        {{"--check", "--feedback", "d", "--feedback-level", "", "ab"}, "--feedback-level takes 0, 1, 2 or 3"},
        {{"--check", "--feedback-level", "1", "ab"}, "--feedback-level goes with --feedback or --gradescope"},
    };
    for (const auto& k : cases) {
        const ChildResult r = run(k.args);
        EXPECT_EQ(r.status, 2) << k.err;
        // The whole of standard error is compared, so a usage error must give its one message and
        // the hint, and nothing else.
        EXPECT_EQ(r.err, "kmp-dfa: " + k.err + "\n" + hint);
    }
}

}  // namespace
