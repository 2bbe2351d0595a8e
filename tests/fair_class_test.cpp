// A class graded in one command, as an instructor would: a generator here
// writes every kind of hand-in (right, wrong, each typing slip at the right
// count and one short or over (bare values or a labelled row), renumbered, numbered from 1, zeros, a spine
// never begun, a column for state m, the last state's column left out),
// each with the grade a fair grader
// gives it (fair_grade.h, which shares nothing with the program), and the
// JSON, the CSV, the summary and the feedback files of one run are held to
// it: the same points, never above max, the same cause named, no differs
// without a text or its reason, and the summary's cells free of slips and
// conventions.
#include "child.h"
#include "csv.h"
#include "fair_grade.h"
#include "json_parse.h"
#include "oracle.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Cells = std::vector<std::int32_t>;

// Hand-in: one student's file and what a fair grader gives it.
struct HandIn {
    std::string id, pattern, file, bytes;
    std::uint64_t follow = 0, strict = 0, max = 0;
    std::uint64_t right = 0;     // the entries read that are the automaton's, as the convention reads them
    std::string cause;           // "slip", "renumbering", "convention", "zeros" or ""
    std::string convention;      // "from_one", "match_column" or ""
    bool missingColumn = false;  // written without its last state's column
};

std::string labelled(const std::string& letters, const Cells& T, std::size_t columns) {
    std::string s;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        s += std::string(1, letters[k]) + ":";
        for (std::size_t j = 0; j < columns; ++j) s += " " + std::to_string(T[k * columns + j]);
        s += "\n";
    }
    return s;
}

std::string bare(const Cells& values) {
    std::string s;
    for (const std::int32_t v : values) s += std::to_string(v) + " ";
    return s + "\n";
}

// A DFA table graded by the model.
HandIn graded(HandIn h, const Cells& T) {
    const fair::Grade f = fair::grade(h.pattern, T, false), s = fair::grade(h.pattern, T, true);
    h.follow = f.points;
    h.strict = s.points;
    h.max = f.max;
    h.cause = f.cause;
    if (h.cause == "convention") h.convention = "from_one";
    const Cells A = correctCells(h.pattern);
    for (std::size_t e = 0; e < T.size(); ++e) h.right += (h.convention.empty() ? T[e] : T[e] - 1) == A[e];
    return h;
}

// The class: every kind for each pattern, some of them random.
std::vector<HandIn> makeClass() {
    std::mt19937 rng(39);
    std::vector<HandIn> all;
    const std::string patterns[] = {"ababac", "aaab", "caca", "abcabd"};
    int n = 0;
    for (int round = 0; round < 3; ++round)
        for (const std::string& pat : patterns)
            for (int kind = 0; kind < 17; ++kind) {
                const std::string letters = fair::lettersOf(pat);
                const std::size_t m = pat.size(), L = letters.size() * m;
                const Cells A = correctCells(pat);
                HandIn h;
                h.id = "s" + std::to_string(++n);
                h.pattern = pat;
                h.file = h.id + ".txt";
                Cells T = A;
                switch (kind) {
                case 0:
                    break;
                case 1:
                case 13:  // a few entries changed, bare or labelled
                    for (int c = 1 + static_cast<int>(rng() % 3); c > 0; --c)
                        T[rng() % L] = static_cast<std::int32_t>(rng() % (m + 1));
                    break;
                case 2:  // rows swapped
                    std::rotate(T.begin(), T.begin() + static_cast<std::ptrdiff_t>(m), T.end());
                    break;
                case 3:  // state by state
                    for (std::size_t q = 0; q < L; ++q) T[q] = A[q % letters.size() * m + q / letters.size()];
                    break;
                case 4:  // a value missing inside, the count right
                    T.erase(T.begin() + static_cast<std::ptrdiff_t>(1 + rng() % (L - 2)));
                    T.push_back(0);
                    break;
                case 7:  // states 1 and 2 swapped
                    T = fair::swapped12(pat);
                    break;
                case 8:  // numbered from 1
                    for (std::int32_t& v : T) ++v;
                    break;
                case 9:
                    std::fill(T.begin(), T.end(), 0);
                    break;
                case 10:  // the spine never begun
                    for (std::size_t j = 0; j < m; ++j) T[letters.find(pat[j]) * m + j] = 0;
                    break;
                default:
                    break;
                }
                if (kind == 5 || kind == 6) {
                    // One value short (the one at p left out) or one over (a
                    // value typed twice at p): graded as mended; strictly the
                    // values placed right where they stand.
                    Cells values = A;
                    const std::size_t p = rng() % L;
                    if (kind == 5)
                        values.erase(values.begin() + static_cast<std::ptrdiff_t>(p));
                    else
                        values.insert(values.begin() + static_cast<std::ptrdiff_t>(p), A[p]);
                    h.bytes = bare(values);
                    h.max = L;
                    h.follow = L - 1;
                    for (std::size_t e = 0; e < std::min(values.size(), L); ++e) h.strict += values[e] == A[e];
                    h.cause = "slip";
                    h.right = h.strict;
                    // A value typed twice is one too many only where it
                    // differs from the next: else the fit is of the last.
                    all.push_back(h);
                    continue;
                }
                if (kind == 16) {
                    // Labelled rows, the first one value short or over
                    // (the reading went on past it): graded as mended;
                    // strictly the other rows and the values of it placed
                    // right where they stand.
                    Cells first(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(m));
                    const std::size_t p = rng() % m;
                    const bool over = round % 2 == 1;
                    if (over)
                        first.insert(first.begin() + static_cast<std::ptrdiff_t>(p), first[p]);
                    else
                        first.erase(first.begin() + static_cast<std::ptrdiff_t>(p));
                    std::string text = std::string(1, letters[0]) + ":";
                    for (const std::int32_t v : first) text += " " + std::to_string(v);
                    text += "\n";
                    Cells rest(A.begin() + static_cast<std::ptrdiff_t>(m), A.end());
                    h.bytes = text + labelled(letters.substr(1), rest, m);
                    h.max = L;
                    h.follow = L - 1;
                    h.strict = L - m;
                    for (std::size_t j = 0; j < std::min(first.size(), m); ++j) h.strict += first[j] == A[j];
                    h.right = h.strict;
                    h.cause = "slip";
                    all.push_back(h);
                    continue;
                }
                if (kind == 14 || kind == 15) {
                    // Without the last state's column, bare or labelled,
                    // one other entry wrong: graded on the entries present,
                    // the missing ones wrong (each a root: nothing copies
                    // them), as the model grades the table with no value
                    // there.
                    T[rng() % L] = static_cast<std::int32_t>(rng() % (m + 1));
                    Cells present;
                    for (std::size_t e = 0; e < L; ++e)
                        if (e % m + 1 < m) present.push_back(T[e]);
                    for (std::size_t k = 0; k < letters.size(); ++k) T[k * m + m - 1] = INT32_MIN;
                    HandIn g = graded(h, T);
                    g.bytes = kind == 14 ? bare(present) : labelled(letters, present, m - 1);
                    g.missingColumn = true;
                    all.push_back(g);
                    continue;
                }
                if (kind == 11 || kind == 12) {
                    // A column for state m: read, and its one wrong entry
                    // costs one, but it adds nothing to max.
                    Cells W = fair::withMatchColumn(pat);
                    if (kind == 12) W[m] = W[m] == 0 ? static_cast<std::int32_t>(m) : 0;  // letter 0's at state m
                    h.bytes = labelled(letters, W, m + 1);
                    h.max = L;
                    h.follow = h.strict = kind == 12 ? L - 1 : L;
                    h.right = kind == 12 ? W.size() - 1 : W.size();
                    h.convention = "match_column";
                    all.push_back(h);
                    continue;
                }
                h.bytes = kind == 13 || kind == 2 ? labelled(letters, T, m) : bare(T);
                all.push_back(graded(h, T));
            }
    return all;
}

std::vector<Json> objectsOf(const std::string& out) {
    std::vector<Json> objects;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        Json v;
        std::string why;
        EXPECT_TRUE(parseJson(out.substr(at, end - at), v, why)) << why;
        objects.push_back(v);
        at = end + 1;
    }
    return objects;
}

std::string textOf(const Json* v) { return v == nullptr || v->isNull() ? "" : v->latin1(); }

TEST(FairClass, OneCommandGradesEveryKindAsAFairGraderDoes) {
    Scratch s;
    const std::vector<HandIn> klass = makeClass();
    std::string roster = "id,file,pattern\n";
    for (const HandIn& h : klass) {
        s.put(h.file, h.bytes);
        roster += h.id + "," + h.file + "," + h.pattern + "\n";
    }
    const std::string rosterPath = s.put("roster.csv", roster);
    const ChildResult json = runArgs({"--json", "--check", "--roster", rosterPath, "--summary"});
    const ChildResult strict = runArgs({"--json", "--check", "--score-rule", "strict", "--roster", rosterPath});
    const ChildResult csv = runArgs({"--check", "--roster", rosterPath, "--csv"});
    const ChildResult lines = runArgs({"--check", "--roster", rosterPath, "--feedback", s.dir + "/fb"});
    EXPECT_EQ(json.status, 0);  // every hand-in was read
    const std::vector<Json> objects = objectsOf(json.out), strictObjects = objectsOf(strict.out);
    ASSERT_EQ(objects.size(), klass.size() + 1);
    ASSERT_EQ(strictObjects.size(), klass.size());
    const CsvRead rows = readCsv(csv.out);
    ASSERT_EQ(rows.records.size(), klass.size() + 1) << rows.error;

    std::map<std::string, std::uint64_t> apart, ofPattern;
    std::map<std::tuple<std::string, std::string, std::int64_t>, std::uint64_t> cells;
    std::map<std::string, int> met;
    for (std::size_t n = 0; n < klass.size(); ++n) {
        const HandIn& h = klass[n];
        const Json &o = objects[n], &st = strictObjects[n];
        const std::vector<std::string>& row = rows.records[n + 1];
        SCOPED_TRACE(h.id + " " + h.pattern + ": " + h.bytes);
        ++ofPattern[h.pattern];
        // The points, by both rules, out of the asked table's entries.
        EXPECT_EQ(o["max"]->integer(), static_cast<std::int64_t>(h.max));
        EXPECT_EQ(o["points"]->integer(), static_cast<std::int64_t>(h.follow));
        EXPECT_EQ(st["points"]->integer(), static_cast<std::int64_t>(h.strict));
        EXPECT_EQ(o["right"]->integer(), static_cast<std::int64_t>(h.right));
        EXPECT_EQ(st["right"]->integer(), o["right"]->integer());  // the same under both rules
        EXPECT_LE(o["points"]->integer(), o["max"]->integer());
        EXPECT_LE(st["points"]->integer(), st["max"]->integer());
        EXPECT_EQ(row.at(4), std::to_string(h.follow));
        EXPECT_EQ(row.at(5), std::to_string(h.max));
        // The cause and the convention, named alike.
        const std::string cause = h.cause == "zeros" ? "" : h.cause;
        EXPECT_EQ(textOf(o["explained_by"]), cause);
        EXPECT_EQ(o["zeros"]->boolean, h.cause == "zeros");
        EXPECT_EQ(textOf(o["convention"]), h.convention);
        if (!cause.empty()) {
            for (const Json& d : o["differing"]->items) EXPECT_FALSE(d["root"]->boolean);
        }
        if (cause == "slip") {
            EXPECT_FALSE(o["slip"]->isNull());
            EXPECT_EQ(row.at(6), "slip: " + (*o["slip"])["kind"]->latin1());
        }
        if (cause == "renumbering") {
            EXPECT_EQ(row.at(6), "renumbering: states 1 and 2 are swapped");
            EXPECT_EQ(o["renumbering"]->items.size(), 2u);
        }
        if (h.missingColumn) {
            EXPECT_EQ(textOf(o["no_shortest"]),
                      "the column of state " + std::to_string(h.pattern.size() - 1) + " is missing");
            int missing = 0;
            for (const Json& d : o["differing"]->items) missing += d["value"]->isNull();
            EXPECT_EQ(missing, static_cast<int>(fair::lettersOf(h.pattern).size()));
            ++met["missing column"];
        }
        // No differs without a text or its reason.
        if (o["result"]->latin1() == "differs") {
            EXPECT_TRUE(!o["shortest"]->isNull() || o["no_shortest"]->type == Json::Type::string);
        }
        // The feedback file says the same score.
        const std::string feedback = slurp(s.dir + "/fb/" + h.id + ".feedback.txt");
        EXPECT_NE(feedback.find("\nScore: " + std::to_string(h.follow) + " of " + std::to_string(h.max) + " entries"),
                  std::string::npos)
            << feedback;
        ++met[h.cause.empty() ? h.convention : h.cause];
        if (!h.cause.empty()) {
            ++apart[h.cause];
            continue;
        }
        for (const Json& d : o["differing"]->items) ++cells[{h.pattern, d["letter"]->latin1(), d["state"]->integer()}];
    }
    for (const char* kind : {"slip", "renumbering", "convention", "zeros", "match_column", "", "missing column"})
        EXPECT_GT(met[kind], 2) << kind;
    // The summary counts the explained tables apart, and each cell only
    // of the others, out of its pattern's students.
    const Json& sum = objects.back();
    ASSERT_TRUE(sum["summary"]->boolean);
    for (const auto& [cause, count] : apart)
        EXPECT_EQ((*sum["apart"])[cause]->integer(), static_cast<std::int64_t>(count));
    for (const Json& w : sum["wrong"]->items) {
        const std::string pat = w["pattern"]->latin1();
        EXPECT_EQ(w["count"]->integer(),
                  static_cast<std::int64_t>(cells[{pat, w["letter"]->latin1(), w["state"]->integer()}]));
        EXPECT_EQ(w["of"]->integer(), static_cast<std::int64_t>(ofPattern[pat]));
    }
    EXPECT_FALSE(sum["wrong"]->items.empty());
    // The line of a renumbered table names the renumbering too.
    EXPECT_NE(lines.out.find("renumbered; every text is searched alike; states 1 and 2 are swapped"),
              std::string::npos);
}

}  // namespace

namespace {

// Every feedback level of a table that differs gives a text or says why it
// has none, never an empty text: a table without its last column, one
// whose state m's column alone is wrong, one graded as mended.
TEST(FairClass, EveryDifferingTableHasItsTextOrItsReasonAtEveryLevel) {
    Scratch s;
    const struct {
        const char *file, *bytes, *level2;
    } cases[] = {
        {"short.txt", "1 1 3 1 5\n0 2 0 4 0\n0 0 0 0 0\n",
         "No text is searched wrongly: the column of state 5 is missing.\n"},
        {"match.txt", "a: 1 1 3 1 5 1 1\nb: 0 2 0 4 0 4 0\nc: 0 0 0 0 0 6 6\n",
         "A shortest text it searches wrongly: ababacc, searched for every occurrence\n"},
        {"mended.txt", "1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0\n", nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = s.put(c.file, c.bytes);
        for (const char* level : {"0", "1", "2", "3"}) {
            const std::string dir = s.dir + "/fb" + level;
            runArgs({"--check", "--feedback", dir, "--feedback-level", level, "ababac", path});
            const std::string name = std::string(c.file).substr(0, std::string(c.file).find('.'));
            const std::string feedback = slurp(dir + "/" + name + ".feedback.txt");
            SCOPED_TRACE(std::string(c.file) + " level " + level + ":\n" + feedback);
            EXPECT_EQ(feedback.find("wrongly: \n"), std::string::npos);
            EXPECT_EQ(feedback.find("differently: \n"), std::string::npos);
            if (c.level2 && std::string(level) == "2") {
                EXPECT_NE(feedback.find(c.level2), std::string::npos);
            }
            if (std::string(c.file) == "short.txt" && std::string(level) == "3") {
                EXPECT_NE(feedback.find("No text is searched differently: the column of state 5 is missing.\n"),
                          std::string::npos);
                EXPECT_NE(feedback.find("c at state 5: missing, should be 6"), std::string::npos);
            }
        }
    }
}

}  // namespace
