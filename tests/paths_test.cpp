// The fast search paths held against the plain walk: every path must give
// the walk's offset and compares on every table and text, and the scan for
// a first occurrence the answer of std::string::find.
#include "KMP.h"
#include "enter.h"
#include "first_occurrence.h"
#include "oracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    std::int64_t offset, compares;
    std::string line;
    bool operator==(const Outcome& o) const { return offset == o.offset && compares == o.compares && line == o.line; }
};
void PrintTo(const Outcome& o, std::ostream* os) { *os << o.offset << " after " << o.compares << ": " << o.line; }

Outcome run(KMP& kmp, const std::string& txt, KMP::Path path) {
    Captured c;
    const std::int64_t offset = kmp.search(txt, c.out, path);
    return {offset, kmp.getCompares(), c.str()};
}

// Random tables of 1 to 16 states whose entries are mostly live states, with
// now and then one that stops the walk: m, m + 1, -1 or a 32-bit limit (a
// state far above m, and one that is negative but huge as unsigned). Texts
// mix the pattern's letters with bytes outside it, whose shared zero row
// sends every state to 0, and run long enough to cross many 64-character
// blocks, so walks stop in every position of a block and in the tail.
TEST(ShufflePath, AgreesWithWalkOnRandomTables) {
    std::mt19937 rng(20261221);
    const std::string sigma = "ab\x80\xff";
    int shuffled = 0, long_walks = 0, stopped = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::size_t m = 1 + rng() % 16;
        std::string pat;
        for (std::size_t k = 0; k < m; ++k) pat += sigma[rng() % sigma.size()];
        const auto sm = static_cast<std::int32_t>(m);
        const std::int32_t strays[] = {sm, sm + 1, -1, std::numeric_limits<std::int32_t>::max(),
                                       std::numeric_limits<std::int32_t>::min()};
        // One stray in about `rarity` entries: from every entry to almost none.
        const unsigned rarity = 1u << (rng() % 12);
        Table table(KMP::getDistinct(pat).size(), std::vector<std::int32_t>(m));
        for (auto& row : table)
            for (auto& v : row) v = rng() % rarity == 0 ? strays[rng() % 5] : static_cast<std::int32_t>(rng() % m);
        KMP kmp = enter(pat, table);
        shuffled += kmp.supports(KMP::Path::shuffle);
        for (int t = 0; t < 4; ++t) {
            std::string txt(rng() % 2000, 'a');
            for (char& c : txt) c = rng() % 8 == 0 ? 'z' : sigma[rng() % sigma.size()];
            const Outcome walked = run(kmp, txt, KMP::Path::walk);
            ASSERT_EQ(run(kmp, txt, KMP::Path::shuffle), walked) << "pattern of " << m << ", text of " << txt.size();
            ASSERT_EQ(run(kmp, txt, KMP::Path::best), walked);
            long_walks += walked.compares >= 128;
            stopped += walked.compares < static_cast<std::int64_t>(txt.size());
        }
    }
    if (shuffled == 0) GTEST_SKIP() << "this CPU has no shuffle walk; only the walk was compared with itself";
    // The loop above must have walked past whole blocks and stopped inside
    // them often, or it proves little.
    EXPECT_GT(long_walks, 1000);
    EXPECT_GT(stopped, 1000);
}

// Tables built to catch a block map gone wrong at its edges.
TEST(ShufflePath, AgreesWithWalkAtTheEdges) {
    const std::string ab64 = [] {
        std::string s;
        for (int k = 0; k < 32; ++k) s += "ab";
        return s;
    }();
    const struct {
        std::string pat;
        Table table;
        std::string txt;
    } cases[] = {
        // 15 states, the most the shuffle takes: lane 15 is the stop lane.
        {"abababababababa", Table{{1, 0, 3, 0, 5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15}, {0, 2, 0, 4, 0, 6, 0, 8, 0, 10, 0, 12, 0, 14, 0}},
         std::string(200, 'a') + "abababababababa" + std::string(100, 'b')},
        // 16 states: beyond the shuffle, the walk alone.
        {"abababababababab", Table{{1, 0, 3, 0, 5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15, 0}, {0, 2, 0, 4, 0, 6, 0, 8, 0, 10, 0, 12, 0, 14, 0, 16}},
         std::string(300, 'b') + "abababababababab"},
        // One state that loops on a until the b at position 63, 64 or 127.
        {"ab", Table{{0, 0}, {2, 0}}, std::string(63, 'a') + "b" + ab64},
        {"ab", Table{{0, 0}, {-1, 0}}, std::string(64, 'a') + "b" + ab64},
        {"ab", Table{{0, 0}, {std::numeric_limits<std::int32_t>::min(), 0}}, std::string(127, 'a') + "b" + ab64},
        // A stray reached on the very last character of a block-sized text.
        {"a", Table{{5}}, std::string(255, 'z') + "a"},
        // Never stops: every block is composed and the tail walked.
        {"ab", Table{{1, 1}, {0, 0}}, ab64 + ab64 + "a"},
    };
    for (const auto& c : cases) {
        KMP kmp = enter(c.pat, c.table);
        const Outcome walked = run(kmp, c.txt, KMP::Path::walk);
        EXPECT_EQ(run(kmp, c.txt, KMP::Path::shuffle), walked) << c.pat << " in " << c.txt;
    }
}

}  // namespace

namespace {

std::size_t passed(const Scan& s, std::size_t n) { return s.at == std::string_view::npos ? n : s.at; }

Scan scan(std::string_view txt, std::string_view pat) { return firstOccurrence(txt, pat, rarestByte(pat)); }

TEST(FirstOccurrence, Table) {
    const std::size_t npos = std::string_view::npos;
    const struct {
        std::string txt, pat;
        std::size_t at;
    } cases[] = {
        {"abababac", "ababac", 2},       // the rare c, then the compare
        {"ababacab", "ababac", 0},       // at the very start
        {"xxababac", "ababac", 2},       // at the very end
        {"abababab", "ababac", npos},    // the rare byte never turns up
        {"cababab", "ababac", npos},     // only where no window fits before it
        {"ababa", "ababac", npos},       // pattern longer than the text
        {"abc", "", 0},                  // the empty pattern occurs at once
        {"aabaab", "aab", 0},            // b is rare, at the pattern's end
        {"babbab", "bab", 0},            // a is rare, inside the pattern
        {"zzcbcbcabc", "abc", 7},        // hits of the rare byte that fail first
        {"\x80\xff\x80\xff\x01", "\xff\x01", 3},  // bytes above 127
        {std::string("a\0b\0c", 5), std::string("\0c", 2), 3},  // and NUL
    };
    for (const auto& c : cases) {
        const Scan s = scan(c.txt, c.pat);
        EXPECT_TRUE(s.settled) << c.pat << " in " << c.txt;
        EXPECT_EQ(s.at, c.at) << c.pat << " in " << c.txt;
    }
}

// Texts where the rare byte is everywhere: the scan must give up early, with
// its charges in bound, and never claim to have ruled out an occurrence.
TEST(FirstOccurrence, GivesUpWhereItWouldGoQuadratic) {
    auto repeat = [](const std::string& s, std::size_t k) {
        std::string r;
        for (std::size_t x = 0; x < k; ++x) r += s;
        return r;
    };
    const std::string a999(999, 'a');
    const struct {
        std::string txt, pat;
    } cases[] = {
        {repeat(a999 + "c", 1000), a999 + "a"},         // a^m in (a^(m-1)c)^k: m - 1 bytes at every start
        {std::string(1 << 20, 'a'), "ab"},              // a hit at every position, each compare short
        {repeat("ab", 1 << 19), repeat("ab", 200) + "b"},  // its rarest byte is everywhere, and the compares long
    };
    for (const auto& c : cases) {
        const Scan s = scan(c.txt, c.pat);
        EXPECT_FALSE(s.settled) << c.pat.size();
        EXPECT_LE(s.charged, 2 * s.at + scanSlack) << c.pat.size();
        EXPECT_LT(s.at, c.txt.size() / 8) << c.pat.size();
        EXPECT_LE(s.at, c.txt.find(c.pat)) << c.pat.size();
    }
}

TEST(FirstOccurrence, AgreesWithFind) {
    std::mt19937 rng(20261222);
    const std::string alphabets[] = {"ab", "abc", "abcdefghijklmnopqrstuvwxyz", "a\x80\xff"};
    int gaveUp = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string& sigma = alphabets[round % 4];
        auto word = [&](std::size_t len) { return randomWord(rng, sigma, len); };
        const std::string pat = word(1 + rng() % 12);
        // Mostly short texts, where the answer is settled; some long enough
        // to outrun the slack, where the scan may give up.
        std::string txt = word(round % 10 == 0 ? 20000 : rng() % 100);
        if (rng() % 2) txt.insert(rng() % (txt.size() + 1), pat);
        const std::size_t want = txt.find(pat);
        const Scan s = scan(txt, pat);
        if (s.settled)
            ASSERT_EQ(s.at, want) << pat << " in " << txt;
        else
            ASSERT_LE(s.at, want) << pat << " in " << txt;
        ASSERT_LE(s.charged, 2 * passed(s, txt.size()) + scanSlack) << pat << " in " << txt;
        gaveUp += !s.settled;
    }
    EXPECT_GT(gaveUp, 20);  // the give-up path was walked too
}

}  // namespace

namespace {

std::string repeat(const std::string& s, std::size_t k) {
    std::string r;
    for (std::size_t x = 0; x < k; ++x) r += s;
    return r;
}

// The textbook path against the walk over correct tables, on texts built to
// make the scan work hard: the rarest byte everywhere, near misses, and texts
// long enough that it gives up and the walk finishes from where it stopped.
TEST(TextbookPath, AgreesWithWalkOnCorrectTables) {
    std::mt19937 rng(20261223);
    const std::string alphabets[] = {"ab", "abc", "a\x80\xff", "abcdefghijklmnopqrstuvwxyz"};
    for (int round = 0; round < 600; ++round) {
        const std::string& sigma = alphabets[round % 4];
        auto word = [&](std::size_t len) { return randomWord(rng, sigma, len); };
        const std::string pat = word(1 + rng() % 40);
        KMP kmp = enter(pat, correctTable(pat));
        ASSERT_TRUE(kmp.supports(KMP::Path::textbook)) << pat;
        std::string nearMiss = pat;
        nearMiss.back() = nearMiss.back() == sigma[0] ? sigma[1] : sigma[0];
        const std::string texts[] = {
            word(rng() % 300),
            word(rng() % 300) + pat + word(rng() % 50),
            repeat(nearMiss, 1 + rng() % 2000),                         // almost there, at every period
            repeat(nearMiss, 1 + rng() % 2000) + pat + nearMiss,        // and then there
            repeat(pat.substr(0, pat.size() - 1), 1 + rng() % 3000),  // the pattern's prefix, over and over
        };
        for (const std::string& txt : texts) {
            const Outcome walked = run(kmp, txt, KMP::Path::walk);
            ASSERT_EQ(run(kmp, txt, KMP::Path::textbook), walked) << pat << " in " << txt.size();
            ASSERT_EQ(run(kmp, txt, KMP::Path::best), walked) << pat << " in " << txt.size();
        }
    }
}

TEST(TextbookPath, AgreesWithWalkWhereTheScanGivesUp) {
    const std::string a999(999, 'a'), ab200 = repeat("ab", 200);
    const struct {
        std::string pat, txt;
    } cases[] = {
        {a999 + "a", repeat(a999 + "c", 1000)},             // a^m in (a^(m-1)c)^k: none
        {a999 + "a", repeat(a999 + "c", 1000) + a999 + "a"},  // found only by the walk after it
        {"ab", std::string(1 << 20, 'a') + "ab"},            // a hit at every position
        {ab200 + "b", repeat("ab", 1 << 19) + ab200 + "b"},  // long compares at every other one
        {"aab", repeat("a", 100000) + "b"},                  // the first candidate is at the end
    };
    for (const auto& c : cases) {
        KMP kmp = enter(c.pat, correctTable(c.pat));
        ASSERT_TRUE(kmp.supports(KMP::Path::textbook));
        EXPECT_EQ(run(kmp, c.txt, KMP::Path::textbook), run(kmp, c.txt, KMP::Path::walk)) << c.pat.size();
    }
}

// A table that is not the automaton is never scanned: the path falls back
// to the walk, whose outcome differs from the pattern's first occurrence.
TEST(TextbookPath, OtherTablesAreWalked) {
    const struct {
        Table table;
        std::string txt;
        std::int64_t offset, compares;
    } cases[] = {
        // The worked table with c at state 0 sent to 1: a c at state 0
        // now counts as the pattern's first character.
        {{{1, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, 4}, {1, 0, 0, 0, 0, 6}}, repeat("x", 300) + "cbabac", 300, 306},
        // Accepting one step early.
        {{{1, 1, 3, 1, 6, 1}, {0, 2, 0, 4, 0, 4}, {0, 0, 0, 0, 0, 6}}, repeat("x", 300) + "ababa", 299, 305},
        // A stray state ends the walk without a match.
        {{{1, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, -1}, {0, 0, 0, 0, 0, 6}}, repeat("ab", 300) + "ababac", 606, 6},
    };
    for (const auto& c : cases) {
        KMP kmp = enter("ababac", c.table);
        EXPECT_FALSE(kmp.supports(KMP::Path::textbook));
        for (auto path : {KMP::Path::textbook, KMP::Path::best, KMP::Path::walk}) {
            const Outcome o = run(kmp, c.txt, path);
            EXPECT_EQ(o.offset, c.offset);
            EXPECT_EQ(o.compares, c.compares);
        }
    }
}

}  // namespace
