// The textbook automaton against its definition, computed the slow way, and
// the cheap check of a table against it, which must notice any change.
#include "automaton.h"
#include "KMP.h"
#include "enter.h"
#include "oracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Entry [c][j] straight from the definition (oracle.h), as cells.
std::vector<std::int32_t> byDefinition(const std::string& pat) { return correctCells(pat); }

const struct {
    std::string sigma;
    std::size_t maxLen;
} alphabets[] = {
    {"a", 12},                              // one letter: every entry advances
    {"ab", 11},                             // every pattern over two letters up to 11
    {"abc", 7},                             // three letters, restarts into all of them
    {std::string("\0\x7f\x80\xff", 4), 5},  // NUL and bytes past 127 as letters
};

TEST(Automaton, MatchesTheDefinitionOnEverySmallPattern) {
    for (const auto& a : alphabets)
        forEachPattern(a.sigma, a.maxLen, [](const std::string& pat) {
            ASSERT_EQ(kmpAutomaton(pat, KMP::getDistinct(pat)), byDefinition(pat)) << pat;
        });
}

TEST(Automaton, WorkedTable) {
    const std::vector<std::int32_t> worked = {1, 1, 3, 1, 5, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 6};
    EXPECT_EQ(kmpAutomaton("ababac", "abc"), worked);
    EXPECT_TRUE(isKmpAutomaton({"ababac", "abc", worked.data()}));
}

TEST(Automaton, AcceptsTheAutomatonAndNoTableOneEntryAway) {
    // Every entry of every small automaton, changed to every nearby state,
    // a stray state and the 32-bit limits, must be noticed.
    for (const auto& a : alphabets)
        forEachPattern(a.sigma, std::min<std::size_t>(a.maxLen, 6), [](const std::string& pat) {
            const std::string uniqs = KMP::getDistinct(pat);
            std::vector<std::int32_t> cells = byDefinition(pat);
            ASSERT_TRUE(isKmpAutomaton({pat, uniqs, cells.data()})) << pat;
            const std::int32_t m = static_cast<std::int32_t>(pat.size());
            std::vector<std::int32_t> values = {std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()};
            for (std::int32_t v = -1; v <= m + 1; ++v) values.push_back(v);
            for (std::size_t e = 0; e < cells.size(); ++e) {
                const std::int32_t keep = cells[e];
                for (const std::int32_t v : values) {
                    if (v == keep) continue;
                    cells[e] = v;
                    ASSERT_FALSE(isKmpAutomaton({pat, uniqs, cells.data()})) << pat << " entry " << e << " = " << v;
                }
                cells[e] = keep;
            }
        });
}

TEST(Automaton, RandomTablesAreTheAutomatonOnlyWhenEqual) {
    // Tables with small states everywhere, so some of them agree with the
    // automaton in their early columns and restart from there.
    std::mt19937 rng(8);
    int equal = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string pat;
        for (std::size_t len = 1 + rng() % 5; pat.size() < len;) pat += "ab"[rng() % 2];
        const std::string uniqs = KMP::getDistinct(pat);
        const std::vector<std::int32_t> want = byDefinition(pat);
        std::vector<std::int32_t> cells = want;
        for (auto& v : cells)
            if (rng() % 3 == 0) v = static_cast<std::int32_t>(rng() % (pat.size() + 1));
        equal += cells == want;
        ASSERT_EQ(isKmpAutomaton({pat, uniqs, cells.data()}), cells == want) << pat;
    }
    EXPECT_GT(equal, 1000);  // both answers were asked for
}

}  // namespace
