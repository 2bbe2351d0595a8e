// --exercise: the hash and the generator against their published test
// vectors, each drawn pattern against a brute-force test of its borders and
// letters, the draw against a second writing of its documented rule, and
// the roster the executable prints.
#include "exercise.h"
#include "child.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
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

std::string modelPattern(const std::string& seed, const std::string& id, unsigned K, std::size_t N) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const unsigned char c : seed + "\n" + id) h = (h ^ c) * 0x100000001b3u;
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

TEST(Exercise, UsageErrors) {
    const std::string hint = "Try 'kmp-dfa --help' for more information.\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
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
         "only one of --check, --automaton, --dot, --exercise, --help and --version may be given"},
    };
    for (const auto& c : cases) {
        const ChildResult r = exercise(c.args, "a\n");
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, "kmp-dfa: " + c.err + "\n" + hint);
    }
}

}  // namespace
