// The shuffle walk held against the plain walk: on every table and text it
// must give the walk's offset, compares and report.
#include "KMP.h"
#include "enter.h"
#include "outcome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// Random tables of 1 to 16 states whose entries are mostly live states, with
// now and then one that stops the walk: m, m + 1, -1 or a 32-bit limit (a
// state far above m, and one that is negative but huge as unsigned). Texts
// mix the pattern's letters with bytes outside it, whose shared zero row
// sends every state to 0, and run long enough to cross many 64-character
// blocks, so walks stop in every position of a block and in the tail.
TEST(Shuffle, AgreesWithWalkOnRandomTables) {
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
        Matcher kmp = enter(pat, table);
        shuffled += kmp.supports(Matcher::Path::shuffle);
        for (int t = 0; t < 4; ++t) {
            std::string txt(rng() % 2000, 'a');
            for (char& c : txt) c = rng() % 8 == 0 ? 'z' : sigma[rng() % sigma.size()];
            const Searched walked = run(kmp, txt, Matcher::Path::walk);
            ASSERT_EQ(run(kmp, txt, Matcher::Path::shuffle), walked) << "pattern of " << m << ", text of " << txt.size();
            ASSERT_EQ(run(kmp, txt, Matcher::Path::best), walked);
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
TEST(Shuffle, AgreesWithWalkAtTheEdges) {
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
        {"abababababababa",
         Table{{1, 0, 3, 0, 5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15}, {0, 2, 0, 4, 0, 6, 0, 8, 0, 10, 0, 12, 0, 14, 0}},
         std::string(200, 'a') + "abababababababa" + std::string(100, 'b')},
        // 16 states: beyond the shuffle, the walk alone.
        {"abababababababab",
         Table{{1, 0, 3, 0, 5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15, 0},
               {0, 2, 0, 4, 0, 6, 0, 8, 0, 10, 0, 12, 0, 14, 0, 16}},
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
        Matcher kmp = enter(c.pat, c.table);
        const Searched walked = run(kmp, c.txt, Matcher::Path::walk);
        EXPECT_EQ(run(kmp, c.txt, Matcher::Path::shuffle), walked) << c.pat << " in " << c.txt;
    }
}

}  // namespace
