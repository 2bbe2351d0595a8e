// --exercise: the hash and the generator against their published test
// vectors, each drawn pattern against a brute-force test of its borders and
// letters, the draw against a second writing of its documented rule, and
// the roster the executable prints; a table to mend against a brute-force
// model of the construction carried from one wrong entry.
#include "exercise.h"
#include "automaton.h"
#include "child.h"
#include "roots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

__extension__ typedef unsigned __int128 Wide;

// longestBorder: the longest proper prefix of s that is also its suffix,
// by trying every length.
std::size_t longestBorder(const std::string& s) {
    for (std::size_t b = s.size() - 1; b > 0; --b)
        if (s.compare(0, b, s, s.size() - b, b) == 0) return b;
    return 0;
}

// The documented draw, written again from exercise.h's words: FNV-1a over
// seed, "\n" and id; SplitMix64 from it; a draw below n as the high word of
// the 128-bit product.
struct Model {
    std::uint64_t state;
    std::uint64_t next() {
        state += 0x9e3779b97f4a7c15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return static_cast<std::uint64_t>((Wide{next()} * n) >> 64); }
};

std::string modelPattern(const std::string& seed, const std::string& id, unsigned K, std::size_t N,
                         std::uint64_t attempt = 0) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const unsigned char c : seed + "\n" + id + (attempt ? "\n" + std::to_string(attempt) : ""))
        h = (h ^ c) * 0x100000001b3u;
    Model g{h};
    std::size_t p = N - 2;
    while (p > K && g.below(K) == 0) --p;
    std::vector<std::size_t> places;
    for (std::size_t k = 0; k < p; ++k) places.push_back(k);
    std::string word(p, '?');
    for (unsigned k = 0; k < K; ++k) {
        std::swap(places[k], places[k + g.below(p - k)]);
        word[places[k]] = static_cast<char>('a' + k);
    }
    for (std::size_t k = K; k < p; ++k) word[places[k]] = static_cast<char>('a' + g.below(K));
    std::string pat;
    while (pat.size() < N) pat += word;
    return pat.substr(0, N);
}

TEST(Exercise, HashAndGeneratorMatchTheirPublishedVectors) {
    // FNV-1a 64 (the FNV authors' test suite) and SplitMix64 from seed 0
    // (Vigna's reference code).
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325u);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8u);
    SplitMix64 g{0};
    EXPECT_EQ(g.next(), 0xe220a8397b1dcdafu);
    EXPECT_EQ(g.next(), 0x6e789e6aa1b965f4u);
    EXPECT_EQ(g.next(), 0x06c45d188009454fu);
    EXPECT_EQ(exerciseHash("fall", "s01"), fnv1a64("fall\ns01"));
}

TEST(Exercise, BelowIsTheHighWordOfTheProduct) {
    std::mt19937_64 random(7);
    for (int k = 0; k < 10000; ++k) {
        const std::uint64_t state = random(), n = k % 3 == 0 ? random() | 1 : random() % 1000 + 1;
        SplitMix64 a{state};
        Model b{state};
        const std::uint64_t got = a.below(n);
        EXPECT_EQ(got, b.below(n));
        EXPECT_LT(got, n);
    }
}

TEST(Exercise, EveryPatternHasEveryLetterAndABorderOfTwo) {
    const struct {
        unsigned K;
        std::size_t N;
    } sizes[] = {{1, 3}, {1, 9}, {2, 4}, {2, 6}, {2, 12}, {3, 5}, {3, 8}, {4, 6}, {5, 30}, {26, 28}, {26, 100}};
    for (const auto& size : sizes)
        for (int i = 0; i < 300; ++i) {
            const std::string id = "student" + std::to_string(i), seed = "seed" + std::to_string(i % 7);
            const std::string pat = drawPattern(seed, id, size.K, size.N);
            const std::string where = std::to_string(size.K) + "/" + std::to_string(size.N) + " " + id + ": " + pat;
            ASSERT_EQ(pat.size(), size.N) << where;
            EXPECT_GE(longestBorder(pat), 2u) << where;
            const std::set<char> seen(pat.begin(), pat.end());
            EXPECT_EQ(seen.size(), size.K) << where;
            EXPECT_EQ(*seen.begin(), 'a') << where;
            EXPECT_EQ(*seen.rbegin(), static_cast<char>('a' + size.K - 1)) << where;
            EXPECT_EQ(pat, modelPattern(seed, id, size.K, size.N)) << where;
            EXPECT_EQ(pat, drawPattern(seed, id, size.K, size.N)) << where;
        }
}

// Neighbours get different patterns, and another seed another set.
TEST(Exercise, IdsAndSeedsSpreadThePatterns) {
    std::set<std::string> one, other;
    int same = 0;
    for (int i = 1; i <= 30; ++i) {
        const std::string id = "s" + std::to_string(i);
        one.insert(drawPattern("fall", id));
        other.insert(drawPattern("spring", id));
        same += drawPattern("fall", id) == drawPattern("spring", id);
    }
    EXPECT_GE(one.size(), 27u);
    EXPECT_GE(other.size(), 27u);
    EXPECT_LE(same, 3);
}

TEST(Exercise, BoundsOfADraw) {
    EXPECT_EQ(exerciseTrouble(3, 5), "");
    EXPECT_EQ(exerciseTrouble(1, 3), "");
    EXPECT_EQ(exerciseTrouble(26, 1000), "");
    EXPECT_NE(exerciseTrouble(0, 8), "");
    EXPECT_NE(exerciseTrouble(27, 80), "");
    EXPECT_EQ(exerciseTrouble(3, 4),
              "--length takes 5 to 1000 letters for 3 letters: every letter and a border of two");
    EXPECT_NE(exerciseTrouble(2, 1001), "");
}

ChildResult exercise(const std::vector<std::string>& args, const std::string& input) {
    ChildOptions opt;
    opt.args = args;
    return runChild(input, opt);
}

// The roster: a header, then a row per id in order, each id trimmed of its
// blanks and CR, an empty line skipped, an id with a comma quoted.
// Every pattern a draw can give, by brute force over the words: of length
// N over the first K letters, each of them in it, with a border of two or
// more; by shortest period, longest first, then in order.
std::vector<std::string> allPatterns(unsigned K, std::size_t N) {
    std::vector<std::string> all;
    std::string w(N, 'a');
    for (;;) {
        std::set<char> seen(w.begin(), w.end());
        if (seen.size() == K && longestBorder(w) >= 2) all.push_back(w);
        std::size_t k = N;
        while (k > 0 && w[k - 1] == static_cast<char>('a' + K - 1)) w[--k] = 'a';
        if (k == 0) break;
        ++w[k - 1];
    }
    std::stable_sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) {
        return a.size() - longestBorder(a) > b.size() - longestBorder(b);
    });
    return all;
}

TEST(Exercise, PatternsOfADrawCountedByBruteForce) {
    for (unsigned K = 1; K <= 3; ++K)
        for (std::size_t N = K + 2; N <= K + 8 && N <= 11; ++N) {
            const std::uint64_t n = allPatterns(K, N).size();
            EXPECT_EQ(exercisePatterns(K, N, UINT64_MAX), n) << K << " " << N;
            EXPECT_EQ(exercisePatterns(K, N, n / 2 + 1), n / 2 + 1) << K << " " << N;
        }
    EXPECT_EQ(exercisePatterns(3, 8, UINT64_MAX), 720u);  // the default draw, as the README says
    EXPECT_EQ(exercisePatterns(26, 1000, 5000), 5000u);
}

// One roster's ids each get a pattern of their own while there are
// patterns to go round, held to a model of the rule: an id's first draw,
// else its next attempts, else the first pattern none has; then, every
// pattern taken, its first draw, said to be shared. An id given again gets
// its pattern again.
TEST(Exercise, OneRosterGivesEachIdItsOwn) {
    const struct {
        unsigned K;
        std::size_t N, ids;
    } cases[] = {{2, 5, 12}, {2, 4, 5}, {1, 3, 3}, {3, 8, 800}, {3, 9, 200}};
    for (const auto& c : cases) {
        const std::vector<std::string> all = allPatterns(c.K, c.N);
        ExerciseDraw draw("fall", c.K, c.N);
        std::set<std::string> taken;
        std::map<std::string, std::string> byId;
        std::size_t distinct = 0;
        for (std::size_t i = 0; i < c.ids; ++i) {
            const std::string id = "s" + std::to_string(i % 7 == 6 ? i - 3 : i);  // some ids given twice
            bool shared = true;
            const std::string got = draw.next(id, shared);
            if (byId.count(id)) {
                EXPECT_EQ(got, byId[id]) << id;
                EXPECT_FALSE(shared) << id;
                continue;
            }
            ++distinct;
            std::string want;
            bool sharedWanted = false;
            for (std::uint64_t a = 0; a < 64 && want.empty() && taken.size() < all.size(); ++a)
                if (!taken.count(modelPattern("fall", id, c.K, c.N, a))) want = modelPattern("fall", id, c.K, c.N, a);
            for (std::size_t k = 0; k < all.size() && want.empty(); ++k)
                if (!taken.count(all[k])) want = all[k];
            if (want.empty()) {
                want = modelPattern("fall", id, c.K, c.N);
                sharedWanted = true;
            }
            taken.insert(want);
            byId[id] = want;
            EXPECT_EQ(got, want) << c.K << " " << c.N << " " << id;
            EXPECT_EQ(shared, sharedWanted) << c.K << " " << c.N << " " << id;
        }
        EXPECT_EQ(taken.size(), std::min(all.size(), distinct)) << c.K << " " << c.N;
    }
}

TEST(Exercise, TheRosterPrinted) {
    const ChildResult r = exercise({"--exercise", "fall", "--letters", "2", "--length", "7"},
                                   "s01\r\n  s02 \n\n\t\nZoë Ångström\nlast,first\nno-line-end");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string want = "id,pattern\n";
    for (const std::string id : {"s01", "s02", "Zoë Ångström"})
        want += id + "," + modelPattern("fall", id, 2, 7) + "\n";
    want += "\"last,first\"," + modelPattern("fall", "last,first", 2, 7) + "\n";
    want += "no-line-end," + modelPattern("fall", "no-line-end", 2, 7) + "\n";
    EXPECT_EQ(r.out, want);
    // The defaults: 3 letters, 8 long; no ids, the header alone.
    EXPECT_EQ(exercise({"--exercise", "x"}, "a\n").out, "id,pattern\na," + modelPattern("x", "a", 3, 8) + "\n");
    EXPECT_EQ(exercise({"--exercise", "x"}, "").out, "id,pattern\n");
    // A control byte in an id is not let loose.
    EXPECT_EQ(exercise({"--exercise", "x"}, "a\x1b[2Jb\n").out,
              "id,pattern\na\\u001b[2Jb," + modelPattern("x", "a\x1b[2Jb", 3, 8) + "\n");
}

// Fewer patterns than ids: every pattern is given, then the line says how
// many ids have an earlier id's, and the status is 1.
TEST(Exercise, FewerPatternsThanIdsIsSaid) {
    const ChildResult r = exercise({"--exercise", "s", "--letters", "2", "--length", "4"}, "a\nb\nc\nd\na\n");
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.out);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) said.push_back(line);
    ASSERT_EQ(said.size(), 7u) << r.out;
    EXPECT_EQ((std::set<std::string>{said[1].substr(2), said[2].substr(2)}), (std::set<std::string>{"abab", "baba"}));
    EXPECT_EQ(said[3], "c," + modelPattern("s", "c", 2, 4));
    EXPECT_EQ(said[5], "a," + said[1].substr(2));
    EXPECT_EQ(said[6],
              "** 2 ids have an earlier id's pattern: the draw of length 4 over 2 letters has only 2 for the 5 ids; "
              "--length or --letters draws more");
    // Enough patterns: each id its own, and no such line.
    std::string ids;
    for (int k = 0; k < 300; ++k) ids += "id" + std::to_string(k) + "\n";
    const ChildResult many = exercise({"--exercise", "s"}, ids);
    EXPECT_EQ(many.status, 0);
    std::set<std::string> patterns;
    std::istringstream rows(many.out);
    for (std::string line; std::getline(rows, line);) patterns.insert(line.substr(line.find(',') + 1));
    EXPECT_EQ(patterns.size(), 301u);  // and the header's
}

// definedAutomaton: the automaton of pat over its letters by its
// definition: entry (c, j) is the longest prefix of pat that ends
// pat[0..j) + c, tried length by length.
std::vector<std::int32_t> definedAutomaton(const std::string& pat, const std::string& letters) {
    const std::size_t m = pat.size();
    std::vector<std::int32_t> A;
    for (const char c : letters)
        for (std::size_t j = 0; j < m; ++j) {
            const std::string read = pat.substr(0, j) + c;
            std::size_t k = std::min(m, read.size());
            while (k > 0 && read.compare(read.size() - k, k, pat, 0, k) != 0) --k;
            A.push_back(static_cast<std::int32_t>(k));
        }
    return A;
}

// walked: the state table T (pat's layout) reaches from 0 on s, or -1 when
// it leaves the states.
std::int32_t walked(const std::vector<std::int32_t>& T, const std::string& pat, const std::string& letters,
                    const std::string& s) {
    const std::size_t m = pat.size();
    std::int32_t q = 0;
    for (const char c : s) {
        if (q < 0 || static_cast<std::size_t>(q) >= m) return -1;
        q = T[letters.find(c) * m + static_cast<std::size_t>(q)];
    }
    return q;
}

// Every entry of a table to mend but its root is what a student's own
// construction writes there from the table's earlier columns (column 0 the
// first letter's 1 and 0 elsewhere; column j the letter pat[j]'s j + 1,
// every other letter the entry at the restart state the table itself
// reaches on pat[1..j)), and the root is not, nor is it the automaton's;
// the table differs from the automaton in more than the root, its first
// restart state carried wrong is the column named, and rootsOf finds the
// one root.
TEST(Mend, OneMistakeCarriedForward) {
    std::mt19937_64 rng(41);
    std::vector<std::string> patterns = {"ababac", "aaabbaaaabbb", "abcabd", "aabaab", "abab", "bbaaaba"};
    for (int n = 0; n < 300; ++n) patterns.push_back(drawPattern("mend", std::to_string(n), 2 + n % 2, 6 + n % 7));
    for (int n = 0; n < 300; ++n) {
        std::string p(3 + rng() % 10, 'a');
        for (char& c : p) c = static_cast<char>('a' + rng() % (1 + n % 3));
        patterns.push_back(p);
    }
    std::size_t made = 0;
    for (std::size_t n = 0; n < patterns.size(); ++n) {
        const std::string& pat = patterns[n];
        const bool exercise = n < 306;  // the named ones and the exercises' draws, each of 2 letters or more
        const std::string letters = distinctLetters(pat);
        const std::size_t m = pat.size();
        const std::vector<std::int32_t> A = definedAutomaton(pat, letters);
        for (std::uint64_t draw = 0; draw < 4; ++draw) {
            const Mend t = mendTable(pat, letters, draw * 0x9e3779b97f4a7c15u + pat.size());
            if (!t.made) {
                EXPECT_FALSE(exercise) << pat << ": every exercise has a table to mend";
                EXPECT_TRUE(t.cells.empty()) << pat;
                continue;
            }
            ++made;
            const std::vector<std::int32_t>& T = t.cells;
            ASSERT_EQ(T.size(), A.size()) << pat;
            ASSERT_LT(t.root, T.size()) << pat;
            const std::size_t rootState = t.root % m;
            EXPECT_NE(T[t.root], A[t.root]) << pat;
            EXPECT_GE(T[t.root], 0);
            EXPECT_LE(T[t.root], static_cast<std::int32_t>(rootState + 1));
            for (std::size_t e = 0; e < T.size(); ++e) {
                const std::size_t k = e / m, j = e % m;
                std::int32_t want;
                if (letters[k] == pat[j])
                    want = static_cast<std::int32_t>(j + 1);
                else if (j == 0)
                    want = 0;
                else {
                    const std::int32_t X = walked(T, pat, letters, pat.substr(1, j - 1));
                    ASSERT_GE(X, 0) << pat;
                    want = T[k * m + static_cast<std::size_t>(X)];
                }
                EXPECT_EQ(T[e] == want, e != t.root) << pat << " entry " << e;
            }
            std::size_t differ = 0;
            for (std::size_t e = 0; e < T.size(); ++e) differ += T[e] != A[e];
            EXPECT_GE(differ, 2u) << pat << ": the mistake is carried forward";
            // The restart state of column t.column is the first carried wrong.
            ASSERT_GT(t.column, rootState) << pat;
            ASSERT_LT(t.column, m) << pat;
            for (std::size_t j = 1; j <= t.column; ++j)
                EXPECT_EQ(
                    walked(T, pat, letters, pat.substr(1, j - 1)) != walked(A, pat, letters, pat.substr(1, j - 1)),
                    j == t.column)
                    << pat << " column " << j;
            const Roots r = rootsOf({pat, letters, T.data()}, A);
            EXPECT_EQ(r.count, 1u) << pat;
            ASSERT_EQ(r.roots.size(), 1u) << pat;
            EXPECT_EQ(r.roots[0], t.root) << pat;
            EXPECT_EQ(r.follow, differ - 1) << pat;
        }
    }
    EXPECT_GT(made, 306u * 4);
    // The same draw gives the same table; ababac's tables differ by draw.
    EXPECT_EQ(mendTable("ababac", "abc", 7).cells, mendTable("ababac", "abc", 7).cells);
    std::set<std::vector<std::int32_t>> tables;
    for (std::uint64_t draw = 0; draw < 40; ++draw) tables.insert(mendTable("ababac", "abc", draw).cells);
    EXPECT_GE(tables.size(), 3u);
    // Too short, or one letter: nothing to carry.
    EXPECT_FALSE(mendTable("ab", "ab", 1).made);
    EXPECT_FALSE(mendTable("aaaa", "a", 1).made);
}

}  // namespace
