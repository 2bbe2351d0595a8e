// Root mistakes against the tables they come from: a table made by running
// the construction with one entry changed as it goes has exactly that one
// root mistake, and every other differing entry follows from it; random
// tables agree with a model that walks the student's table from scratch for
// every entry; and hand-worked tables, a broken restart among them.
#include "roots.h"
#include "automaton.h"
#include "enter.h"
#include "fair_grade.h"
#include "oracle.h"
#include "report.h"
#include "shown.h"
#include "verdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::size_t rowOf(const std::string& letters, char c) { return letters.find(c); }

// The construction run over the table as it is built, column by column:
// column 0 holds 1 for pat[0], column j >= 1 copies column X and advances
// pat[j] to j + 1, and X then moves on by pat[j] in the table built so far.
// Each change sets entry (letter row, state j) to its value just after its
// column is made, so every later column is built over it.
struct Change {
    std::size_t row, j;
    std::int32_t value;
};
std::vector<std::int32_t> constructed(const std::string& pat, const std::string& letters,
                                      const std::vector<Change>& changes) {
    const std::size_t m = pat.size(), L = letters.size() * m;
    std::vector<std::int32_t> T(L, 0);
    std::int64_t X = 0;
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t k = 0; k < letters.size(); ++k) {
            const bool copies = j > 0 && X >= 0 && static_cast<std::size_t>(X) < j;
            T[k * m + j] = copies ? T[k * m + static_cast<std::size_t>(X)] : 0;
        }
        T[rowOf(letters, pat[j]) * m + j] = static_cast<std::int32_t>(j + 1);
        for (const Change& c : changes)
            if (c.j == j) T[c.row * m + j] = c.value;
        if (j > 0 && X >= 0 && static_cast<std::size_t>(X) < j) X = T[rowOf(letters, pat[j]) * m + X];
    }
    return T;
}

// The model (fair_grade.h): each differing entry is a root unless the
// student's own table, walked from state 0, copies it from a restart state
// the construction could reach.
using Model = fair::RootsModel;
Model model(const std::string& pat, const std::vector<std::int32_t>& T) {
    return fair::rootsModel(pat, T, correctCells(pat));
}

std::uint64_t differing(const std::vector<std::int32_t>& T, const std::vector<std::int32_t>& A) {
    std::uint64_t n = 0;
    for (std::size_t e = 0; e < T.size(); ++e) n += T[e] != A[e];
    return n;
}

TEST(Roots, TheConstructionUnchangedIsTheAutomaton) {
    forEachPattern("abc", 6, [](const std::string& pat) {
        ASSERT_EQ(constructed(pat, distinctLetters(pat), {}), correctCells(pat)) << pat;
    });
}

TEST(Roots, OneEntryChangedAsTheTableIsBuiltIsTheOneRoot) {
    const struct {
        std::string sigma;
        std::size_t maxLen;
    } alphabets[] = {{"a", 9}, {"ab", 9}, {"abc", 6}, {std::string("\0\xff", 2), 7}};
    std::uint64_t followed = 0;
    for (const auto& a : alphabets)
        forEachPattern(a.sigma, a.maxLen, [&](const std::string& pat) {
            const std::string letters = distinctLetters(pat);
            const std::vector<std::int32_t> A = correctCells(pat);
            const std::size_t m = pat.size();
            for (std::size_t j = 0; j < m; ++j)
                for (std::size_t k = 0; k < letters.size(); ++k)
                    for (std::int32_t v = 0; v <= static_cast<std::int32_t>(j + 1); ++v) {
                        // Up to column j the construction is the automaton's.
                        if (v == A[k * m + j]) continue;
                        const std::vector<std::int32_t> T = constructed(pat, letters, {{k, j, v}});
                        const Roots r = rootsOf({pat, letters, T.data()}, A);
                        const std::string what =
                            pat + ": " + letters[k] + " at " + std::to_string(j) + " = " + std::to_string(v);
                        ASSERT_EQ(r.roots, std::vector<std::size_t>{k * m + j}) << what;
                        ASSERT_EQ(r.count, 1u) << what;
                        ASSERT_EQ(r.follow, differing(T, A) - 1) << what;
                        ASSERT_EQ(r.brokenAt, m) << what;
                        followed += r.follow;
                    }
        });
    EXPECT_GT(followed, 0u);  // the changes were carried forward, not all kept to their own entry
}

TEST(Roots, RandomTablesAgreeWithTheModel) {
    std::mt19937 rng(31);
    const std::string sigmas[] = {"ab", "abc", "abcd"};
    std::uint64_t follows = 0, broken = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string& sigma = sigmas[round % 3];
        const std::size_t m = 1 + rng() % 24;
        std::string pat;
        for (std::size_t i = 0; i < m; ++i) pat += sigma[rng() % sigma.size()];
        const std::string letters = distinctLetters(pat);
        const auto value = [&](std::size_t j) {
            return static_cast<std::int32_t>(rng() % (j + 4)) - 1;  // -1 to j + 2
        };
        // Built with a few changes of any value, then some entries
        // overwritten afterwards, or all at random.
        std::vector<std::int32_t> T;
        if (round % 5 == 4) {
            T.resize(letters.size() * m);
            for (std::size_t e = 0; e < T.size(); ++e) T[e] = value(e % m);
        } else {
            std::vector<Change> changes;
            for (std::size_t n = rng() % 4; n > 0; --n) {
                const std::size_t j = rng() % m;
                changes.push_back({rng() % letters.size(), j, value(j)});
            }
            T = constructed(pat, letters, changes);
            for (std::size_t n = rng() % 3; n > 0; --n) {
                const std::size_t e = rng() % T.size();
                T[e] = value(e % m);
            }
        }
        const Model want = model(pat, T);
        const Roots r = rootsOf({pat, letters, T.data()}, correctCells(pat));
        ASSERT_EQ(r.roots, want.roots) << pat << " round " << round;
        ASSERT_EQ(r.follow, want.follow) << pat << " round " << round;
        ASSERT_EQ(r.count, want.roots.size()) << pat << " round " << round;
        const std::vector<std::int32_t> A = correctCells(pat);
        for (std::size_t e = 0, n = 0; e < T.size(); ++e) {
            if (T[e] == A[e]) continue;
            const bool root = n < want.roots.size() && want.roots[n] == e;
            n += root;
            ASSERT_EQ(isRootMistake({pat, letters, T.data()}, r, e), root)
                << pat << " round " << round << " entry " << e;
        }
        // The list cut short is the list's start.
        const std::size_t listed = rng() % 3;
        const Roots cut = rootsOf({pat, letters, T.data()}, A, listed);
        ASSERT_EQ(cut.count, r.count);
        ASSERT_EQ(cut.roots,
                  std::vector<std::size_t>(r.roots.begin(), r.roots.begin() + std::min(listed, r.roots.size())));
        follows += r.follow;
        broken += r.brokenAt < m;
    }
    // The rounds reached both ways an entry can go past a root.
    EXPECT_GT(follows, 1000u);
    EXPECT_GT(broken, 1000u);
}

TEST(Roots, WorkedTables) {
    // Each worked by hand from the construction over the table as given.
    const struct {
        const char* why;
        std::string pat;
        std::vector<std::int32_t> T;
        std::vector<std::size_t> roots;
        std::uint64_t follow;
        std::size_t brokenAt;
    } cases[] = {
        // a: 1 1 3 1 5 1 / b: 0 2 0 4 0 4 / c: 0 0 0 0 0 6 with b at 3, a
        // match entry, typed 0; the restart states read past it are the
        // automaton's, so nothing follows.
        {"one_mistake", "ababac", {1, 1, 3, 1, 5, 1, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 6}, {9}, 0, 6},
        // b at 0 typed 1: X'(2) = 1, so column 2 copies column 1 and b at 2
        // = 2 follows; X'(3) = T[a][1] = 1, and column 3's a = 1 is right.
        {"restart_moved", "abab", {1, 1, 3, 1, 1, 2, 2, 4}, {4}, 1, 4},
        // The same table with b at 2 typed 0 as the automaton has it: right,
        // so not counted, though the student's own table wants 2.
        {"right_is_right", "abab", {1, 1, 3, 1, 1, 2, 0, 4}, {4}, 0, 4},
        // b at 0 typed 2, more than an entry at state 0 can be: X'(2) = 2
        // does not count, so b at 2 is a root whatever it copies.
        {"restart_too_far", "abab", {1, 1, 3, 1, 2, 2, 2, 4}, {4, 6}, 0, 2},
        // c at 0 typed 2, then carried: c at 1 copies it (X'(1) = 0) and
        // follows; X'(3) = T[c][X'(2) = 0] = 2 > 1 breaks the rest, so c at
        // 3, copied from column 2 as the student would, is a root.
        {"broken_after_a_follow", "abcab", {1, 1, 1, 4, 1, 0, 2, 0, 0, 5, 2, 2, 3, 3, 2}, {10, 13, 14}, 1, 3},
        // A negative restart: a at 0 of aab typed -1 breaks column 2 on.
        {"negative_restart", "aab", {-1, 2, 3, 0, 0, 3}, {0, 2}, 0, 2},
        // A wrong match entry is a root wherever it is.
        {"match_entry", "aab", {1, 1, 2, 0, 0, 3}, {1}, 0, 3},
    };
    for (const auto& c : cases) {
        const std::string letters = distinctLetters(c.pat);
        const Roots r = rootsOf({c.pat, letters, c.T.data()}, kmpAutomaton(c.pat, letters));
        EXPECT_EQ(r.roots, c.roots) << c.why;
        EXPECT_EQ(r.count, c.roots.size()) << c.why;
        EXPECT_EQ(r.follow, c.follow) << c.why;
        EXPECT_EQ(r.brokenAt, c.brokenAt) << c.why;
        const Model want = model(c.pat, c.T);
        EXPECT_EQ(want.roots, c.roots) << c.why << " (model)";
        EXPECT_EQ(want.follow, c.follow) << c.why << " (model)";
    }
}

// The verdict's line on the model's roots, as the console words it.
std::string rootsLineOf(const std::string& pat, const Model& want, std::uint64_t differing) {
    if (want.follow == 0) return "";
    const std::string letters = distinctLetters(pat);
    const std::size_t m = pat.size();
    std::string names;
    for (std::size_t n = 0; n < want.roots.size() && n < 10; ++n)
        names += (n ? ", " : "") + letterShown(static_cast<unsigned char>(letters[want.roots[n] / m])) + " at state " +
                 std::to_string(want.roots[n] % m);
    if (want.roots.size() > 10) names += ", and " + std::to_string(want.roots.size() - 10) + " more";
    const bool one = want.roots.size() == 1;
    return "  " + std::to_string(want.roots.size()) + " of these " + std::to_string(differing) + " entries " +
           (one ? "is a root mistake (" : "are root mistakes (") + names + "); the other " +
           (want.follow == 1 ? "follows" : std::to_string(want.follow) + " follow") +
           (one ? " from it." : " from them.");
}

TEST(Roots, TheVerdictAndTheReportSayTheModelsRoots) {
    // The console's line after the entries, and every entry of the report,
    // on tables built with changes; a table a slip (or a renumbering)
    // explains is not followed, and none of its entries is a root: the
    // cause is the one mistake (they were all roots before).
    std::mt19937 rng(7);
    int lines = 0, slips = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::size_t m = 2 + rng() % 14;
        std::string pat;
        for (std::size_t i = 0; i < m; ++i) pat += "abc"[rng() % (round % 2 ? 3 : 2)];
        const std::string letters = distinctLetters(pat);
        std::vector<Change> changes;
        for (std::size_t n = 1 + rng() % 3; n > 0; --n) {
            const std::size_t j = rng() % m;
            changes.push_back({rng() % letters.size(), j, static_cast<std::int32_t>(rng() % (j + 2))});
        }
        std::vector<std::int32_t> T = constructed(pat, letters, changes);
        if (round % 7 == 0 && letters.size() >= 2)
            std::swap_ranges(T.begin(), T.begin() + static_cast<long>(m), T.begin() + static_cast<long>(m));
        const TableView table{pat, letters, T.data()};
        std::string text;
        verdict(table, text);
        std::vector<std::string> said;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) said.push_back(l);
        const bool slip = said.size() > 1 && said[1].rfind("  It looks like ", 0) == 0;
        const Model want = model(pat, T);
        const std::vector<std::int32_t> A = correctCells(pat);
        const std::uint64_t differ = differing(T, A);
        std::string line;
        for (const std::string& l : said)
            if (l.find(" of these ") != std::string::npos) line = l;
        const std::string where = pat + " " + ::testing::PrintToString(T);
        if (differ == 0) continue;
        EXPECT_EQ(line, slip ? "" : rootsLineOf(pat, want, differ)) << where;
        lines += !line.empty();
        slips += slip;
        const Report r = reportOf(table, compare(table));
        EXPECT_EQ(r.rootMistakes, slip ? 0 : want.roots.size()) << where;
        for (const ReportEntry& d : r.wrong) {
            const bool root = !slip && std::find(want.roots.begin(), want.roots.end(), d.index) != want.roots.end();
            EXPECT_EQ(d.root, root) << where << " entry " << d.index;
        }
    }
    EXPECT_GT(lines, 300);
    EXPECT_GT(slips, 10);
}

TEST(Roots, TheVerdictNamesTenRootMistakes) {
    // The table of zeros of abcdefghijkl: a at 0 and every match entry are
    // root mistakes, twelve of them; a at 1 to 11 copy a at 0 by the
    // restart state 0, and follow from it.
    const std::string pat = "abcdefghijkl", letters = distinctLetters(pat);
    const std::vector<std::int32_t> zeros(letters.size() * pat.size(), 0);
    std::string text;
    verdict({pat, letters, zeros.data()}, text);
    EXPECT_NE(text.find("\n  and 13 more\n  12 of these 23 entries are root mistakes (a at state 0, b at state 1, c at "
                        "state 2, d at state 3, e at state 4, f at state 5, g at state 6, h at state 7, i at state 8, "
                        "j at state 9, and 2 more); the other 11 follow from them.\n"),
              std::string::npos)
        << text;
}

TEST(Roots, TheAutomatonHasNone) {
    for (const std::string pat : {"a", "ababac", "aaabbaaaabbb"}) {
        const std::string letters = distinctLetters(pat);
        const std::vector<std::int32_t> A = kmpAutomaton(pat, letters);
        const Roots r = rootsOf({pat, letters, A.data()}, A);
        EXPECT_TRUE(r.roots.empty()) << pat;
        EXPECT_EQ(r.count, 0u) << pat;
        EXPECT_EQ(r.follow, 0u) << pat;
        EXPECT_EQ(r.brokenAt, pat.size()) << pat;
    }
}

}  // namespace
