// --feedback: a file for each student at each level of the hint ladder,
// held to the dialogue's own verdict on the same table and to what each
// level may not give away; the run's other output unchanged; names made
// unique; bytes that are not text escaped and UTF-8 kept.
#include "automaton.h"
#include "child.h"
#include "fair_grade.h"
#include "scratch.h"
#include "session.h"
#include "shown.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
    const ChildResult plain = runArgs({"--check", "--roster", c.path("roster.csv"), "ababac"});
    for (int level = 0; level <= 3; ++level) {
        const std::string where = "level " + std::to_string(level);
        std::vector<std::string> args = {"--check", "--roster", c.path("roster.csv"), "--feedback", c.path("fb")};
        if (level < 3) args.insert(args.end(), {"--feedback-level", std::to_string(level)});
        args.push_back("ababac");
        const ChildResult r = runArgs(args);
        // The run's other output is the same as without --feedback.
        EXPECT_EQ(r.out, plain.out) << where;
        EXPECT_EQ(r.status, plain.status) << where;
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(c.path("fb"))) names.insert(e.path().filename().string());
        // Each named by the roster's id, its bytes made safe.
        EXPECT_EQ(names, (std::set<std::string>{"k1.feedback.txt", "r1.feedback.txt", "w1.feedback.txt",
                                                "Zoë_%1B%5B2J.feedback.txt", "m1.feedback.txt"}))
            << where;

        const std::string key = c.feedback("k1"), root = c.feedback("r1"), swapped = c.feedback("w1");
        EXPECT_EQ(key.rfind("Feedback on key.txt, handed in by k1\nPattern: ababac\n\n", 0), 0u) << key;
        for (const auto& [text, cells] : {std::pair{key, c.key}, {root, c.root}, {swapped, c.swapped}})
            EXPECT_EQ(matrixOf(text), cells) << where << text;
        EXPECT_TRUE(has(key, "the table is the KMP automaton") || has(key, "is the KMP automaton of ababac")) << key;
        EXPECT_TRUE(has(key, "Score: 18 of 18 entries (1)")) << key;
        EXPECT_TRUE(has(root, "Score: 17 of 18 entries (0.9444)")) << root;
        EXPECT_TRUE(has(swapped, "Score: 17 of 18 entries (0.9444)")) << swapped;
        // Only level 2 names a shortest text in its own line; level 3 has
        // the verdict's.
        EXPECT_EQ(has(root, "A shortest text it searches wrongly"), level == 2) << where << root;
        // No level but the last tells a value the table should hold.
        for (const std::string* text : {&root, &swapped})
            EXPECT_EQ(has(*text, "should be"), level == 3) << where << *text;
        switch (level) {
        case 0:
            EXPECT_TRUE(has(root, "Result: the table is not the KMP automaton: 2 of its 18 entries differ.\n")) << root;
            EXPECT_FALSE(has(root, "b at state")) << root;
            EXPECT_FALSE(has(root, "Root mistake")) << root;
            break;
        case 1:
            EXPECT_TRUE(
                has(root, "Root mistake: b at state 1. Fix it first: the other differing entry follows from it"))
                << root;
            EXPECT_TRUE(has(root, "  b at state 1 (a root mistake)\n  b at state 5\n")) << root;
            EXPECT_TRUE(has(swapped, "It looks like a typing slip: rows permuted.\n")) << swapped;
            EXPECT_FALSE(has(root, " is 0")) << root;
            break;
        case 2:
            EXPECT_TRUE(has(root, "  b at state 1 is 0, which is wrong: the text read to it is \"ab\"")) << root;
            EXPECT_TRUE(has(root, "  b at state 5 is 0, which is wrong: the text read to it is \"ababab\"")) << root;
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
        const std::string cut = c.feedback("Zoë_%1B%5B2J");
        EXPECT_EQ(cut.rfind("Feedback on short.txt, handed in by Zoë \\x1B[2J\n", 0), 0u) << cut;
        EXPECT_TRUE(has(cut, "Result: the table could not be read: 9 values, the table has 18")) << cut;
        EXPECT_TRUE(has(cut,
                        "Score: 0 of 18 entries (0), by the rule that a table that could not be read whole "
                        "scores 0.\n"))
            << cut;
        EXPECT_TRUE(has(c.feedback("m1"), "No file was handed in.\n")) << c.feedback("m1");
    }
}

// A table with one mistake, from which nothing follows, has no root
// mistake to fix first: every level says it differs, none that it roots
// anything.
TEST(Feedback, OneMistakeIsNoRootOfOthers) {
    Scratch s;
    std::vector<std::int32_t> one = kmpAutomaton("ababac", "abc");
    one[12 + 5] = 0;  // c at 5, which should be 6
    const std::string file = s.put("one.txt", values(one, 6));
    for (int level = 1; level <= 3; ++level) {
        const std::string fb = s.dir + "/fb" + std::to_string(level);
        runArgs({"--check", "--feedback", fb, "--feedback-level", std::to_string(level), "ababac", file});
        const std::string text = slurp(fb + "/one.feedback.txt");
        EXPECT_TRUE(has(text, "c at state 5")) << text;
        EXPECT_FALSE(has(text, "Root mistake")) << text;
        EXPECT_FALSE(has(text, "root mistake)")) << text;
        EXPECT_FALSE(has(text, "Fix it first")) << text;
    }
}

// A table whose states are numbered from 1 is shown as it is graded.
TEST(Feedback, StatesNumberedFromOne) {
    Scratch s;
    std::vector<std::int32_t> one = kmpAutomaton("ababac", "abc");
    for (std::int32_t& v : one) ++v;
    const std::string file = s.put("one.txt", values(one, 6));
    runArgs({"--check", "--feedback", s.dir + "/fb", "ababac", file});
    const std::string text = slurp(s.dir + "/fb/one.feedback.txt");
    EXPECT_NE(text.find("Your states look numbered from 1, so each value is read one less.\n"
                        "Your table, each value one less:\n  state: 0 1 2 3 4 5\n  a:     1 1 3 1 5 1\n"),
              std::string::npos)
        << text;
}

// The files in a folder, by name, each with its first line.
std::map<std::string, std::string> filesIn(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string text = slurp(e.path().string());
        files[e.path().filename().string()] = text.substr(0, text.find('\n'));
    }
    return files;
}

// A name that repeats takes in what tells it apart, the extension or the
// folder, never a number that depends on the order: every order of the
// same files gives each file the same feedback file.
TEST(Feedback, NamesAreMadeUniqueWhateverTheOrder) {
    Scratch s;
    fs::create_directory(s.dir + "/a");
    fs::create_directory(s.dir + "/b");
    const std::string table = values(kmpAutomaton("ab", "ab"), 2);
    std::vector<std::string> files;
    for (const char* name : {"a/s.txt", "b/s.txt", "s.csv", "s"}) files.push_back(s.put(name, table));
    const std::map<std::string, std::string> want = {
        {"a-s.feedback.txt", "Feedback on " + files[0]},
        {"b-s.feedback.txt", "Feedback on " + files[1]},
        {"s.csv.feedback.txt", "Feedback on " + files[2]},
        {"s.feedback.txt", "Feedback on " + files[3]},
    };
    std::vector<std::string> order = {files[0], files[1], files[2], files[3], files[0]};
    for (int round = 0; round < 3; ++round) {
        fs::remove_all(s.dir + "/fb");
        std::vector<std::string> args = {"--check", "--feedback", s.dir + "/fb", "ab"};
        args.insert(args.end(), order.begin(), order.end());
        const ChildResult r = runArgs(args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(filesIn(s.dir + "/fb"), want) << round;
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }
}

// Per-student folders, as a learning platform's bulk download has them:
// each file's feedback takes its folder, and a run without one of them
// gives the others the same files; the dropped one's file of the earlier
// run is left as it was.
TEST(Feedback, PerStudentFoldersKeepTheirNames) {
    Scratch s;
    const std::vector<std::int32_t> key = kmpAutomaton("ababac", "abc");
    for (int k = 1; k <= 3; ++k) {
        std::vector<std::int32_t> t = key;
        for (int e = 0; e < k; ++e) t[6 + e] = 5;  // k entries wrong: each its own student's
        fs::create_directory(s.dir + "/u10" + std::to_string(k));
        s.put("u10" + std::to_string(k) + "/table.txt", values(t, 6));
    }
    const std::string fb = s.dir + "/fb";
    auto grade = [&](const std::vector<int>& students) {
        std::vector<std::string> args = {"--check", "--feedback", fb, "ababac"};
        for (const int k : students) args.push_back(s.dir + "/u10" + std::to_string(k) + "/table.txt");
        return runArgs(args);
    };
    grade({1, 2, 3});
    const std::map<std::string, std::string> first = filesIn(fb);
    std::map<std::string, std::string> want;
    for (int k = 1; k <= 3; ++k)
        want["u10" + std::to_string(k) + "-table.feedback.txt"] =
            "Feedback on " + s.dir + "/u10" + std::to_string(k) + "/table.txt";
    EXPECT_EQ(first, want);
    const std::string stale = slurp(fb + "/u101-table.feedback.txt");
    grade({3, 2});
    EXPECT_EQ(filesIn(fb), want);
    EXPECT_EQ(slurp(fb + "/u101-table.feedback.txt"), stale);
    EXPECT_NE(slurp(fb + "/u103-table.feedback.txt").find("\n  b:     5 5 5 4 0 4\n"), std::string::npos);
    // With a roster, the ids name them; two rows of one id take their files.
    s.put("roster.csv", "id,file\ns1,u101/table.txt\ns2,u102/table.txt\ns2,u103/table.txt\n");
    const ChildResult r =
        runArgs({"--check", "--roster", s.dir + "/roster.csv", "--feedback", s.dir + "/by-id", "ababac"});
    EXPECT_EQ(filesIn(s.dir + "/by-id"),
              (std::map<std::string, std::string>{
                  {"s1.feedback.txt", "Feedback on u101/table.txt, handed in by s1"},
                  {"s2-u102-table.feedback.txt", "Feedback on u102/table.txt, handed in by s2"},
                  {"s2-u103-table.feedback.txt", "Feedback on u103/table.txt, handed in by s2"},
              }))
        << r.out;
}

// A feedback file never replaces one of the run's inputs: a submission
// named as a feedback file would be, or a link to one, is left as it is,
// said in one line, and the other files are still written.
TEST(Feedback, AnInputIsNeverReplaced) {
    Scratch s;
    fs::create_directory(s.dir + "/same");
    std::vector<std::int32_t> wrong = kmpAutomaton("ababac", "abc");
    wrong[0] = 0;
    const std::string right = s.put("same/s1.txt", values(kmpAutomaton("ababac", "abc"), 6)),
                      handedIn = s.put("same/s1.feedback.txt", values(wrong, 6)),
                      other = s.put("t2.txt", values(wrong, 6));
    fs::create_hard_link(other, s.dir + "/same/t2.feedback.txt");
    const ChildResult r = runArgs({"--check", "--feedback", s.dir + "/same", "ababac", right, handedIn, other});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(slurp(handedIn), values(wrong, 6));
    EXPECT_EQ(slurp(other), values(wrong, 6));
    const std::string said = ": ** not written: the file is one of this run's inputs\n";
    EXPECT_NE(r.out.find("\n" + s.dir + "/same/s1.feedback.txt" + said), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n" + s.dir + "/same/t2.feedback.txt" + said), std::string::npos) << r.out;
    EXPECT_EQ(filesIn(s.dir + "/same")["s1.feedback.feedback.txt"], "Feedback on " + handedIn);
    // Standard input is an input too: "-" read from the file its feedback
    // would replace.
    fs::create_directory(s.dir + "/stdin");
    const std::string piped = s.put("stdin/standard-input.feedback.txt", values(wrong, 6));
    SpawnOptions opts;
    opts.in = Stream::file(piped, O_RDONLY);
    opts.args = {"--check", "--feedback", s.dir + "/stdin", "ababac", "-"};
    const Spawned child = spawn(opts);
    ASSERT_GT(child.pid, 0);
    const ChildResult fromStdin = collect(child.pid, child.pipes, "", false, 60);
    EXPECT_EQ(fromStdin.status, 2);
    EXPECT_EQ(slurp(piped), values(wrong, 6));
    EXPECT_NE(fromStdin.out.find("\n" + piped + said), std::string::npos) << fromStdin.out;
}

// A row whose file is not there yet is never handed a feedback file this
// run writes under that name before the row is graded: the name is
// refused in one line, and the row is graded as it was found, missing,
// whether the folder is the roster's own or one the run makes, reached
// by another path.
TEST(Feedback, NoRowReadsAFeedbackFileOfTheRun) {
    const struct {
        std::string feedback, row, written;  // --feedback, the second row's file, the feedback file's path
    } cases[] = {
        {"", "a.feedback.txt", "a.feedback.txt"},
        {"fb", "fb/../fb/a.feedback.txt", "fb/a.feedback.txt"},
        {"made/fb", "made/./fb/a.feedback.txt", "made/fb/a.feedback.txt"},
    };
    for (const auto& k : cases) {
        Scratch s;
        fs::create_directory(s.dir + "/made");
        s.put("x.txt", values(kmpAutomaton("ababac", "abc"), 6));
        const std::string roster = s.put("roster.csv", "id,file\na,x.txt\nb," + k.row + "\n");
        const std::string folder = k.feedback.empty() ? s.dir : s.dir + "/" + k.feedback;
        const ChildResult r = runArgs({"--check", "--roster", roster, "--feedback", folder, "ababac"});
        EXPECT_EQ(r.status, 2) << k.row;
        EXPECT_EQ(r.out, "[a] x.txt: the KMP automaton\n[b] " + k.row + ": missing\n" + folder +
                             "/a.feedback.txt: ** not written: a submission of this run is a file of that name\n")
            << k.row;
        EXPECT_FALSE(fs::exists(s.dir + "/" + k.written)) << k.row;
        EXPECT_EQ(filesIn(folder)["b.feedback.txt"], "Feedback on " + k.row + ", handed in by b") << k.row;
    }
}

// The temporary files an interrupted run left in the folder are removed
// by the next: only those named as this program names them, of a process
// no longer running, that are plain files and none of the run's inputs; a
// link is never followed, and nothing else is touched.
TEST(Feedback, AnInterruptedRunsLeftoversAreRemoved) {
    Scratch s;
    const std::string fb = s.dir + "/fb", outside = s.put("outside.txt", "kept\n");
    fs::create_directory(fb);
    const std::string running = std::to_string(getpid());  // this test's own process, which runs
    enum Kind { file, link, folder };
    const struct {
        std::string name;
        Kind kind;
        bool removed;
    } cases[] = {
        {".kmp-dfa-99999999-0.tmp", file, true},  // no process has a number so high
        {".kmp-dfa-99999998-17.tmp", file, true},
        {".kmp-dfa-99999997-0.tmp", link, false},
        {".kmp-dfa-99999996-0.tmp", folder, false},
        {".kmp-dfa-" + running + "-0.tmp", file, false},
        {".kmp-dfa-99999995-0.tmp.keep", file, false},
        {".kmp-dfa-99999994.tmp", file, false},
        {".kmp-dfa--0.tmp", file, false},
        {".kmp-dfa-9x-0.tmp", file, false},
        {".kmp-dfa-0-0.tmp", file, false},
        {"kmp-dfa-99999993-0.tmp", file, false},
        {".kmp-dfa-99999992-0.TMP", file, false},
    };
    for (const auto& k : cases) {
        const std::string path = fb + "/" + k.name;
        if (k.kind == file) s.put("fb/" + k.name, "left\n");
        if (k.kind == link) fs::create_symlink(outside, path);
        if (k.kind == folder) fs::create_directory(path);
    }
    // A submission of the run named as a leftover is an input, and stays.
    const std::string table = values(kmpAutomaton("ab", "ab"), 2);
    const std::string handedIn = s.put("fb/.kmp-dfa-99999991-0.tmp", table);
    const ChildResult r = runArgs({"--check", "--feedback", fb, "ab", handedIn});
    EXPECT_EQ(r.status, 0) << r.out;
    for (const auto& k : cases) EXPECT_EQ(fs::exists(fs::symlink_status(fb + "/" + k.name)), !k.removed) << k.name;
    EXPECT_EQ(slurp(outside), "kept\n");
    EXPECT_EQ(slurp(handedIn), table);
    EXPECT_EQ(filesIn(fb)["%2Ekmp-dfa-99999991-0.feedback.txt"], "Feedback on " + handedIn);
}

// One file that cannot be written is said, and leaves nothing of itself;
// the files after it are still written whole. A name too long for the file
// system is cut, and stays unique by a hash.
TEST(Feedback, OneFailureStopsNoOther) {
    Scratch s;
    const std::string table = values(kmpAutomaton("ab", "ab"), 2);
    std::vector<std::string> args = {"--check", "--feedback", s.dir + "/fb", "ab"};
    for (const std::string& name : {std::string(250, 'x') + "1", std::string(250, 'x') + "2", std::string("short")})
        args.push_back(s.put(name + ".txt", table));
    const ChildResult r = runArgs(args);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::map<std::string, std::string> files = filesIn(s.dir + "/fb");
    EXPECT_EQ(files.size(), 3u);
    std::set<std::string> said;
    for (const auto& [name, first] : files) {
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.substr(name.size() - 13), ".feedback.txt");
        said.insert(first);
    }
    EXPECT_EQ(said.size(), 3u);
    EXPECT_EQ(files.at("short.feedback.txt"), "Feedback on " + args.back());

    // Under a file-size limit, the large feedback of a long pattern fails;
    // the small ones after it are written, and no part is left.
    const std::string pat = "abababababababababababababababababababac";
    std::vector<std::int32_t> wrong = kmpAutomaton(pat, "abc");
    for (std::size_t e = 0; e < wrong.size(); e += 3) wrong[e] = 0;
    ChildOptions opt;
    opt.fileSize = 2048;
    opt.args = {"--check", "--feedback", s.dir + "/limited", pat, s.put("big.txt", values(wrong, pat.size()))};
    for (int k = 0; k < 3; ++k)
        opt.args.push_back(s.put("small" + std::to_string(k) + ".txt", values(kmpAutomaton(pat, "abc"), pat.size())));
    const ChildResult limited = runChild("", opt);
    EXPECT_EQ(limited.status, 2);
    EXPECT_NE(
        limited.out.find("\n" + s.dir + "/limited/big.feedback.txt: ** cannot write the feedback: File too large\n"),
        std::string::npos)
        << limited.out;
    const std::map<std::string, std::string> left = filesIn(s.dir + "/limited");
    std::set<std::string> names;
    for (const auto& [name, first] : left) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"small0.feedback.txt", "small1.feedback.txt", "small2.feedback.txt"}));
    for (const auto& [name, first] : left)
        EXPECT_NE(slurp(s.dir + "/limited/" + name).find("\nScore: "), std::string::npos) << name;
}

// On a full disk (a small tmpfs, mounted in a namespace of the test's own,
// so that no privilege is needed), a feedback file that does not fit is
// said and leaves nothing, and the files after it that fit are written.
TEST(Feedback, AFullDiskStopsNoOther) {
    Scratch s;
    const std::string pat = "abababababababababababababababababababac";
    std::vector<std::string> args = {
        "--check", "--feedback", s.dir + "/mnt/fb", pat,
        s.put("big.txt", values(std::vector<std::int32_t>(3 * pat.size(), 0), pat.size()))};
    for (int k = 0; k < 3; ++k)
        args.push_back(s.put("s" + std::to_string(k) + ".txt", values(kmpAutomaton(pat, "abc"), pat.size())));
    fs::create_directory(s.dir + "/mnt");
    // A script run by sh: the mount, the run, then what the folder holds.
    std::string script = "mount -t tmpfs -o size=8k tmpfs \"$0\"/mnt || exit 99; \"$1\"";
    for (std::size_t k = 0; k < args.size(); ++k) script += " \"$" + std::to_string(k + 2) + "\"";
    script += "; echo status=$?; ls -A \"$0\"/mnt/fb; grep -L '^Score: ' \"$0\"/mnt/fb/*; exit 0";
    SpawnOptions opts;
    opts.program = "/usr/bin/unshare";
    opts.args = {"--user", "--map-root-user", "--mount", "/bin/sh", "-c", script, s.dir, KMP_DFA_EXE};
    opts.args.insert(opts.args.end(), args.begin(), args.end());
    if (!fs::exists(opts.program)) GTEST_SKIP() << "no unshare to mount a small file system";
    const Spawned child = spawn(opts);
    ASSERT_GT(child.pid, 0);
    const ChildResult r = collect(child.pid, child.pipes, "", false, 60);
    if (r.status != 0) GTEST_SKIP() << "a file system cannot be mounted in a namespace here: " << r.err;
    EXPECT_NE(r.out.find("\n" + s.dir +
                         "/mnt/fb/big.feedback.txt: ** cannot write the feedback: No space left on "
                         "device\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n" + s.dir +
                         "/mnt/fb/s2.feedback.txt: ** cannot write the feedback: No space left on "
                         "device\n"),
              std::string::npos)
        << r.out;
    // Two pages hold two small files whole, and nothing else is left.
    EXPECT_NE(r.out.find("\nstatus=2\ns0.feedback.txt\ns1.feedback.txt\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 16), "s1.feedback.txt\n") << r.out;
}

// Whatever bytes a file's name holds, its feedback file's name is not
// hidden and holds only safe characters (shown.h's test), and each file
// has its own.
TEST(Feedback, NamesAreNeverHiddenOrRaw) {
    Scratch s;
    const std::string table = values(kmpAutomaton("ab", "ab"), 2);
    std::mt19937 random(7);
    std::vector<std::string> args = {"--check", "--feedback", s.dir + "/fb", "ab"};
    std::set<std::string> given;
    const std::vector<std::string> fixed = {".hidden.txt", "..two",          "bad\xFF.txt", "rtl\xE2\x80\xAEtxt.exe",
                                            "del\x7F",     "tab\tand space", "Zoë.txt",     "100%.txt",
                                            "a.b.c"};
    for (const std::string& name : fixed) given.insert(name);
    while (given.size() < fixed.size() + 40) {
        std::string name(1 + random() % 8, 'x');
        for (char& b : name) b = static_cast<char>(1 + random() % 255);
        if (name.find('/') == std::string::npos && name != "." && name != "..") given.insert(name);
    }
    for (const std::string& name : given) args.push_back(s.put(name, table));
    const ChildResult r = runArgs(args);
    EXPECT_EQ(r.status, 0) << r.out;
    std::size_t count = 0;
    for (const auto& e : fs::directory_iterator(s.dir + "/fb")) {
        const std::string name = e.path().filename().string();
        ++count;
        EXPECT_NE(name[0], '.') << name;
        for (std::size_t i = 0; i < name.size();) {
            char32_t c = 0;
            const std::size_t n = validUtf8At(std::string_view(name).substr(i), c);
            ASSERT_GT(n, 0u) << name;
            EXPECT_TRUE(isSafeCharacter(c)) << name;
            EXPECT_NE(c, U' ') << name;
            i += n;
        }
    }
    EXPECT_EQ(count, given.size());
    EXPECT_TRUE(fs::exists(s.dir + "/fb/%2Ehidden.feedback.txt"));
    EXPECT_TRUE(fs::exists(s.dir + "/fb/bad%FF.feedback.txt"));
    EXPECT_TRUE(fs::exists(s.dir + "/fb/rtl%E2%80%AEtxt.feedback.txt"));
    EXPECT_TRUE(fs::exists(s.dir + "/fb/Zoë.feedback.txt"));
    // In the text, U+202E and DEL are escaped too.
    const std::string text = slurp(s.dir + "/fb/rtl%E2%80%AEtxt.feedback.txt");
    EXPECT_EQ(text.rfind("Feedback on " + s.dir + "/rtl\\xE2\\x80\\xAEtxt.exe\n", 0), 0u) << text;
    EXPECT_EQ(slurp(s.dir + "/fb/del%7F.feedback.txt").rfind("Feedback on " + s.dir + "/del\\x7F\n", 0), 0u);
}

// The right values of a failure form of pat, from the definitions by
// string comparison: pi[q] the longest proper border of pat[0..q]; next
// -1 then pi shifted; nextval[j] the longest border of pat[0..j) not
// followed by pat[j], or -1; the 1-based forms one more.
std::vector<std::int32_t> modelForm(const std::string& pat, const std::string& form) {
    const std::size_t m = pat.size();
    auto border = [&](std::size_t b, std::size_t len) { return pat.compare(0, b, pat, len - b, b) == 0; };
    std::vector<std::int32_t> pi(m), next(m), nextval(m);
    for (std::size_t q = 0; q < m; ++q)
        for (std::size_t b = q + 1; b-- > 0;)  // proper: shorter than q + 1
            if (border(b, q + 1)) {
                pi[q] = static_cast<std::int32_t>(b);
                break;
            }
    for (std::size_t j = 0; j < m; ++j) {
        next[j] = j == 0 ? -1 : pi[j - 1];
        nextval[j] = -1;
        for (std::size_t b = j; j > 0 && b-- > 0;)
            if (border(b, j) && pat[b] != pat[j]) {
                nextval[j] = static_cast<std::int32_t>(b);
                break;
            }
    }
    std::vector<std::int32_t> v = form == "pi" ? pi : form.rfind("nextval", 0) == 0 ? nextval : next;
    if (form.back() == '1')
        for (std::int32_t& x : v) ++x;
    return v;
}

// The failure links values of form give: where state j goes on a mismatch
// (-1: the text moves on), or none when they give no search that ends: a
// link that is not -1 or an earlier state, or state 0's not -1.
std::optional<std::vector<std::int32_t>> modelLinks(const std::vector<std::int32_t>& v, const std::string& form) {
    std::vector<std::int32_t> link(v.size());
    for (std::size_t j = 0; j < v.size(); ++j)
        link[j] = form == "pi" ? (j == 0 ? -1 : v[j - 1]) : form.back() == '1' ? v[j] - 1 : v[j];
    for (std::size_t j = 0; j < link.size(); ++j)
        if (link[j] < -1 || link[j] >= static_cast<std::int32_t>(j) || (j == 0 && link[j] != -1)) return std::nullopt;
    return link;
}

// Where a search of text by the links first finds pat (npos for nowhere).
std::size_t searchByModelLinks(const std::string& pat, const std::vector<std::int32_t>& link, const std::string& text) {
    std::int64_t j = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == pat[static_cast<std::size_t>(j)]) {
            ++i;
            if (static_cast<std::size_t>(++j) == pat.size()) return i - pat.size();
            continue;
        }
        j = link[static_cast<std::size_t>(j)];
        if (j < 0) {
            ++i;
            j = 0;
        }
    }
    return std::string::npos;
}

// The first, in the letters' order, of the shortest texts over letters of
// at most most letters that the links search otherwise than a search by
// comparison does, or none.
std::optional<std::string> modelShortest(const std::string& pat, const std::string& letters,
                                         const std::vector<std::int32_t>& link, std::size_t most) {
    for (std::size_t n = 0; n <= most; ++n) {
        std::vector<std::size_t> digits(n, 0);
        for (;;) {
            std::string text;
            for (const std::size_t d : digits) text += letters[d];
            if (searchByModelLinks(pat, link, text) != text.find(pat)) return text;
            std::size_t k = n;
            while (k > 0 && ++digits[k - 1] == letters.size()) digits[--k] = 0;
            if (k == 0) break;
        }
    }
    return std::nullopt;
}

// The lines of text after the line that starts with head, while they are
// indented.
std::vector<std::string> indentedAfter(const std::string& text, const std::string& head) {
    std::vector<std::string> lines;
    const std::size_t at = text.find("\n" + head);
    if (at == std::string::npos) return lines;
    std::istringstream in(text.substr(text.find('\n', at + 1) + 1));
    for (std::string line; std::getline(in, line) && line.rfind("  ", 0) == 0;) lines.push_back(line.substr(2));
    return lines;
}

// A failure form's feedback at each level, for every form and --form auto,
// held to the definitions: the values shown as they were handed in, the
// count of entries that differ, at 1 which, at 2 why without the value and
// a shortest text its links search wrongly (or that they give no DFA, or
// the automaton all the same), at 3 every value and what it should be.
TEST(Feedback, FailureFormsAtEveryLevel) {
    std::mt19937 random(5);
    int shortestSeen = 0, noDfa = 0, alike = 0;  // each kind of links met, so that each is held
    for (const std::string pat : {"ababac", "aabaa", "abab"}) {
        const std::string letters = distinctLetters(pat);
        const std::size_t m = pat.size();
        for (const std::string asked : {"pi", "next", "next1", "nextval", "nextval1", "auto"}) {
            Scratch s;
            std::vector<std::string> files;
            std::vector<std::vector<std::int32_t>> handed;
            for (int k = 0; k < 5; ++k) {
                const std::string form = asked == "auto" ? (k % 2 ? "pi" : "next") : asked;
                std::vector<std::int32_t> v = modelForm(pat, form);
                const std::size_t changes = asked == "auto" ? (k == 0 ? 0 : 1) : static_cast<std::size_t>(k % 3);
                for (std::size_t c = 0; c < changes; ++c)
                    v[random() % m] = static_cast<std::int32_t>(random() % (m + 2)) - 1;
                handed.push_back(v);
                std::string text;
                for (const std::int32_t x : v) text += std::to_string(x) + " ";
                files.push_back(s.put("t" + std::to_string(k) + ".txt", text + "\n"));
            }
            for (int level = 0; level <= 3; ++level) {
                const std::string fb = s.dir + "/fb" + std::to_string(level);
                std::vector<std::string> args = {
                    "--check", "--form", asked, "--feedback", fb, "--feedback-level", std::to_string(level), pat};
                args.insert(args.end(), files.begin(), files.end());
                runArgs(args);
                for (std::size_t k = 0; k < files.size(); ++k) {
                    const std::string text = slurp(fb + "/t" + std::to_string(k) + ".feedback.txt");
                    const std::string where = pat + " " + asked + " level " + std::to_string(level) + "\n" + text;
                    const std::size_t formAt = text.find("read in the form ");
                    ASSERT_NE(formAt, std::string::npos) << where;
                    const std::string form = text.substr(formAt + 17, text.find(':', formAt) - formAt - 17);
                    if (asked != "auto") {
                        EXPECT_EQ(form, asked) << where;
                    }
                    const std::vector<std::int32_t> key = modelForm(pat, form), &v = handed[k];
                    const std::size_t first = form.back() == '1' ? 1 : 0;
                    // The values as handed in, under their indices.
                    std::istringstream row(indentedAfter(text, "Your table")[1].substr(form.size() + 1));
                    std::vector<std::int32_t> shown;
                    for (std::int32_t x; row >> x;) shown.push_back(x);
                    EXPECT_EQ(shown, v) << where;
                    std::vector<std::size_t> differ;
                    for (std::size_t j = 0; j < m; ++j)
                        if (v[j] != key[j]) differ.push_back(j);
                    if (differ.empty()) {
                        EXPECT_TRUE(has(text, "\nResult: the values are this pattern's ")) << where;
                        continue;
                    }
                    EXPECT_TRUE(has(text, ": " + std::to_string(differ.size()) + " of its " + std::to_string(m) +
                                              (differ.size() == 1 ? " entries differs.\n" : " entries differ.\n")))
                        << where;
                    const std::vector<std::string> said = indentedAfter(text, "The entries that differ:");
                    EXPECT_EQ(said.size(), level == 0 ? 0 : differ.size()) << where;
                    for (std::size_t n = 0; n < said.size() && n < differ.size(); ++n) {
                        const std::size_t j = differ[n];
                        const std::string name = form + "[" + std::to_string(j + first) + "]";
                        if (level == 1) {
                            EXPECT_EQ(said[n], name) << where;
                        }
                        if (level >= 2) {
                            EXPECT_EQ(said[n].rfind(name + " is " + std::to_string(v[j]), 0), 0u) << where;
                        }
                        EXPECT_EQ(has(said[n], ", should be " + std::to_string(key[j]) + ":"), level == 3) << where;
                    }
                    EXPECT_EQ(has(text, "should be"), level == 3) << where;
                    EXPECT_EQ(has(text, "failure links"), level >= 2) << where;
                    if (level < 2) continue;
                    const std::optional<std::vector<std::int32_t>> links = modelLinks(v, form);
                    EXPECT_EQ(has(text, "Its failure links give no DFA"), !links) << where;
                    noDfa += !links;
                    if (!links) continue;
                    const std::optional<std::string> shortest = modelShortest(pat, letters, *links, 8);
                    const std::string line = "A shortest text the search by its failure links gets wrong: ";
                    shortestSeen += shortest.has_value();
                    if (shortest) {
                        EXPECT_TRUE(has(text, "\n" + line + *shortest + "\n")) << where;
                    } else if (const std::size_t at = text.find(line); at != std::string::npos) {
                        // Longer than the model's reach: it is searched wrongly all the same.
                        const std::string t = text.substr(at + line.size(), text.find('\n', at) - at - line.size());
                        EXPECT_GT(t.size(), 8u) << where;
                        EXPECT_NE(searchByModelLinks(pat, *links, t), t.find(pat)) << where;
                    } else {
                        EXPECT_TRUE(has(text, "Its failure links give the KMP automaton all the same")) << where;
                        ++alike;
                    }
                }
            }
        }
    }
    EXPECT_GT(shortestSeen, 0);
    EXPECT_GT(noDfa, 0);
    EXPECT_GT(alike, 0);
}

// The score line of a feedback file: "Score: P of M entries (...), by the
// rule that ..." without its score's decimal.
std::string scoreLineOf(const std::string& text) {
    const std::size_t at = text.rfind("\nScore: ");
    if (at == std::string::npos) return "";
    std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    const std::size_t open = line.find(" ("), close = line.find("), by the rule that ");
    if (open != std::string::npos && close != std::string::npos) line.erase(open, close + 1 - open);
    return line;
}

// Expected: a hand-in's score and the words of the rule that gave it, as
// the test's model grades it.
struct Expected {
    std::uint64_t points = 0, max = 0;
    std::string rule;
    std::string line() const {
        return "Score: " + std::to_string(points) + " of " + std::to_string(max) + " entries, by the rule that " + rule;
    }
};

// The failure forms' rule, modelled: each value scores when it is right;
// by follow-through, values that are another failure form's, or that are
// shifted by one place (two or more wrong, each its neighbour's right
// value, on the same side), are graded as mended, less one entry.
Expected modelFormScore(const std::string& pat, const std::string& form, const std::vector<std::int32_t>& v,
                        bool strict) {
    const std::vector<std::int32_t> key = modelForm(pat, form);
    const std::size_t m = pat.size();
    std::vector<std::size_t> wrong;
    for (std::size_t j = 0; j < m; ++j)
        if (v[j] != key[j]) wrong.push_back(j);
    bool another = false;
    for (const std::string other : {"pi", "next", "next1", "nextval", "nextval1"})
        another |= other != form && modelForm(pat, other) == v;
    bool later = wrong.size() >= 2, earlier = wrong.size() >= 2;
    for (const std::size_t j : wrong) {
        later &= j + 1 == m || v[j] == key[j + 1];
        earlier &= j == 0 || v[j] == key[j - 1];
    }
    const std::uint64_t max = m, w = wrong.size();
    if (w == 0) return {max, max, "values all right score every entry."};
    if (strict) return {max - w, max, "each entry scores when it is right as typed (the strict rule)."};
    if (later || earlier)
        return {max - 1, max, "one slip explains every difference, so the table is graded as mended, less one entry."};
    if (another)
        return {max - 1, max, "values that are another form's are graded as that mistake mended, less one entry."};
    return {max - w, max,
            "each value scores when it is right, and each wrong one costs an entry (" + std::to_string(w) +
                " here): no value of a failure form follows from a mistake in another."};
}

// The DFA's rule, by the fair grader's model (fair_grade.h): its points,
// and the words of the part of the rule that gave them.
Expected modelDfaScore(const std::string& pat, const std::vector<std::int32_t>& T, bool strict) {
    const fair::Grade g = fair::grade(pat, T, strict);
    const std::vector<std::int32_t> A = correctCells(pat);
    const std::uint64_t w = fair::wrong(T, A), roots = fair::roots(pat, T, A);
    Expected e{g.points, g.max, ""};
    if (g.cause == "zeros")
        e.rule = "a table of zeros is no work begun, and scores 0.";
    else if (w == 0)
        e.rule = "the automaton scores every entry.";
    else if (strict)
        e.rule = "each entry scores when it is right as typed (the strict rule).";
    else if (g.cause == "slip")
        e.rule = "one slip explains every difference, so the table is graded as mended, less one entry.";
    else if (fair::spineWrong(pat, T))
        e.rule =
            "credit for entries that follow from a mistake is given once your own construction has begun; no entry "
            "of the spine (the pattern's letter at each state) is right, so each entry scores when it is right as "
            "typed.";
    else
        e.rule = "a table that differs loses one entry for each root mistake (" + std::to_string(roots) +
                 " here), and nothing for the entries that follow from one (" + std::to_string(w - roots) + " here).";
    return e;
}

// Every form under each rule: the rule a feedback file gives its score by
// is the part of the rule that gave that score, held to a model of the
// rule written here: right values, a mistake that another follows from,
// a typing slip, another form's values, the values shifted, a spine never
// begun, a table of zeros, and for the DFA with a state for the match a
// wrong entry in that state's column, a root of its own.
TEST(Feedback, TheScoreSaysTheRuleThatGaveIt) {
    const std::string pat = "ababac";
    const std::size_t m = pat.size();
    const std::vector<std::int32_t> A = correctCells(pat);
    std::vector<std::int32_t> root = A, swapped = A, spine = A, zeros(A.size(), 0);
    root[m + 1] = 0;  // b at 1, and b at 5, copied from it
    root[m + 5] = 0;
    for (std::size_t j = 0; j < m; ++j) std::swap(swapped[j], swapped[m + j]);
    for (std::size_t j = 0; j < m; ++j) spine[fair::rowOf("abc", pat[j]) * m + j] = 0;
    // The DFA with state m's column, which is that of state pi[m - 1].
    const std::int32_t restart = modelForm(pat, "pi")[m - 1];
    auto withMatch = [&](const std::vector<std::int32_t>& T) {
        std::vector<std::int32_t> cells;
        for (std::size_t k = 0; k < 3; ++k) {
            cells.insert(cells.end(), T.begin() + static_cast<std::ptrdiff_t>(k * m),
                         T.begin() + static_cast<std::ptrdiff_t>(k * m + m));
            cells.push_back(A[k * m + static_cast<std::size_t>(restart)]);
        }
        return cells;
    };
    std::vector<std::int32_t> matchWrong = withMatch(A);
    matchWrong[2 * (m + 1) + m] = 6;  // c at state 6
    std::set<std::string> kinds;      // the parts of the rule met, by their first words
    for (const bool strict : {false, true}) {
        const std::string rule = strict ? "strict" : "follow-through";
        const struct {
            std::string form;
            std::vector<std::vector<std::int32_t>> handIns;
        } forms[] = {
            {"dfa", {A, root, swapped, spine, zeros}},
            {"dfa-match", {withMatch(A), withMatch(root), matchWrong}},
            {"pi", {}},
            {"next", {}},
            {"next1", {}},
            {"nextval", {}},
            {"nextval1", {}},
        };
        for (const auto& f : forms) {
            std::vector<std::vector<std::int32_t>> handIns = f.handIns;
            std::vector<Expected> want;
            const bool dfa = f.form.rfind("dfa", 0) == 0;
            if (!dfa) {
                const std::vector<std::int32_t> key = modelForm(pat, f.form);
                std::vector<std::int32_t> one = key, three = key, shifted = key, own = key;
                one[3] += 1;
                for (const std::size_t j : {1, 3, 4}) three[j] = static_cast<std::int32_t>(j) + 2;
                for (std::size_t j = 0; j + 1 < m; ++j) shifted[j] = key[j + 1];
                own[4] = 5 + (f.form.back() == '1' ? 1 : 0) - (f.form == "pi" ? 0 : 1);  // the string's own length
                handIns = {key, one, three, shifted, own};
                for (const std::string other : {"pi", "next1", "nextval"})
                    if (modelForm(pat, other) != key) handIns.push_back(modelForm(pat, other));
            }
            Scratch s;
            std::vector<std::string> args = {"--check", "--form",     f.form,        "--score-rule",
                                             rule,      "--feedback", s.dir + "/fb", pat};
            for (std::size_t k = 0; k < handIns.size(); ++k) {
                const std::size_t columns = dfa ? handIns[k].size() / 3 : m;
                args.push_back(s.put("t" + std::to_string(k) + ".txt", values(handIns[k], columns)));
                if (f.form == "dfa") {
                    want.push_back(modelDfaScore(pat, handIns[k], strict));
                } else if (f.form == "dfa-match") {
                    // A wrong entry of state m's column is a root; the
                    // others are the DFA's, by the fair grader.
                    std::vector<std::int32_t> T, right = withMatch(A);
                    std::uint64_t inMatch = 0;
                    for (std::size_t e = 0; e < handIns[k].size(); ++e)
                        if (e % (m + 1) < m)
                            T.push_back(handIns[k][e]);
                        else
                            inMatch += handIns[k][e] != right[e];
                    Expected e = modelDfaScore(pat, T, strict);
                    const std::uint64_t w = fair::wrong(T, A) + inMatch, roots = fair::roots(pat, T, A) + inMatch;
                    e.max = right.size();
                    e.points = e.max - (strict ? w : roots);
                    if (inMatch > 0 && !strict)
                        e.rule = "a table that differs loses one entry for each root mistake (" +
                                 std::to_string(roots) + " here), and nothing for the entries that follow from one (" +
                                 std::to_string(w - roots) + " here).";
                    if (inMatch > 0 && strict)
                        e.rule = "each entry scores when it is right as typed (the strict rule).";
                    want.push_back(e);
                } else {
                    want.push_back(modelFormScore(pat, f.form, handIns[k], strict));
                }
            }
            runArgs(args);
            for (std::size_t k = 0; k < handIns.size(); ++k) {
                const std::string text = slurp(s.dir + "/fb/t" + std::to_string(k) + ".feedback.txt");
                EXPECT_EQ(scoreLineOf(text), want[k].line()) << f.form << " " << rule << " " << k << "\n" << text;
                kinds.insert(want[k].rule.substr(0, 20));
            }
        }
    }
    EXPECT_EQ(kinds.size(), 9u);
}

TEST(Feedback, AFolderThatCannotBeWrittenFailsTheRun) {
    Scratch s;
    const std::string table = s.put("t.txt", values(kmpAutomaton("ab", "ab"), 2));
    s.put("plain", "");
    const ChildResult r = runArgs({"--check", "--feedback", s.dir + "/plain/fb", "ab", table});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              table + ": the KMP automaton\n" + s.dir + "/plain/fb: ** cannot make the folder: Not a directory\n");
}

}  // namespace
