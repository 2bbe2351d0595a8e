// The matcher on its own: distinct letters, the walk over a hand-entered
// table, and agreement with std::string::find over random correct tables;
// and what the console class adds: the compares line and table entry.
#include "KMP.h"
#include "enter.h"
#include "oracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace {

// Duplicates collapse and bytes sort as unsigned, so "1-21" gives "-12" (codes 45, 49, 50) and
// 0x80 and 0xFF come after a, where a signed char order would put them first. The NUL case passes
// an explicit length, since a plain literal would end at the NUL.
TEST(Search, AscendingUnsignedCodes) {
    const struct {
        std::string str, want;
    } cases[] = {
        {"ababac", "abc"},
        {"aaaa", "a"},
        {"1-21", "-12"},
        {"", ""},
        {"\xff"
         "a\x80",
         "a\x80\xff"},
        {std::string("b\0a", 3), std::string("\0ab", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(KMP::getDistinct(c.str), c.want) << c.str;
}

// One row per distinct letter (a, b, c) and one column per state 0 to 5; each entry is the next
// state. Row b holds 4 at state 5: after ababa, a b leaves abab as the longest prefix still
// matched.
const Table worked = {{1, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, 4}, {0, 0, 0, 0, 0, 6}};

TEST(Search, OracleBuildsTheWorkedTable) { EXPECT_EQ(correctTable("ababac"), worked); }

// In "abababac" the sixth character, b, takes state 5 back to 4, then a and c lead to 6 after 8
// characters, so the offset is 8 - 6 = 2. Without a match the offset is the text's length, as for
// "xq".
TEST(Search, WorkedTable) {
    const struct {
        std::string txt;
        std::int64_t offset, compares;
    } cases[] = {
        {"abababac", 2, 8}, {"ababacxyz", 0, 6}, {"ababab", 6, 6},      {"xq", 2, 2},
        {"", 0, 0},         {"ababac", 0, 6},    {"zzabababac", 4, 10}, {"ababaababac", 5, 11},
    };
    // One matcher serves all the cases, so a search that left state behind would spoil the next
    // one.
    KMP kmp = typed("ababac", worked);
    // 3 letters times 6 states.
    EXPECT_EQ(kmp.entry().read, 18);
    for (const auto& c : cases) {
        // A fresh capture for each case, because the comparison below is with the whole output.
        Captured out;
        EXPECT_EQ(kmp.search(c.txt, out.out), c.offset) << c.txt;
        EXPECT_EQ(kmp.getCompares(), c.compares) << c.txt;
        EXPECT_EQ(out.str(), "KMP::search(): performed " + std::to_string(c.compares) + " compares.\n");
    }
}

TEST(Search, BrokenTables) {
    // The first a goes straight from state 0 to 6, which gives 1 - 6 = -5 after one step.
    const Table early = {{6, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, 4}, {0, 0, 0, 0, 0, 6}};
    const struct {
        std::string pat;
        Table table;
        std::string txt;
        std::int64_t offset, compares;
    } cases[] = {
        // Accepting after one a: the offset i - m is negative.
        {"ababac", early, "a", -5, 1},
        // Out-of-range states stop the walk after their own step, without a match.
        {"ab", {{-7, 1}, {0, 2}}, "aab", 3, 1},
        {"ab", {{1, 1}, {0, 2147483647}}, "abab", 4, 2},
        {"ab", {{-2147483647 - 1, 1}, {0, 2}}, "ab", 2, 1},
        // State m + 1 stops the walk like m, but is no match.
        {"ab", {{1, 1}, {0, 3}}, "abab", 4, 2},
    };
    for (const auto& c : cases) {
        Matcher kmp = enter(c.pat, c.table);
        const Found f = kmp.search(c.txt);
        EXPECT_EQ(f.offset, c.offset) << c.pat << " in " << c.txt;
        EXPECT_EQ(f.steps, c.compares) << c.pat << " in " << c.txt;
    }
}

TEST(Search, CorrectTablesAgreeWithFind) {
    std::mt19937 rng(20261220);
    // Tiny alphabets and patterns of at most 8 letters make both outcomes turn up; texts may be
    // empty or shorter than the pattern.
    const std::string alphabets[] = {"ab", "abc", "a\x80\xff", "xyz0"};
    for (int round = 0; round < 3000; ++round) {
        const std::string& sigma = alphabets[round % 4];
        auto word = [&](std::size_t len) { return randomWord(rng, sigma, len); };
        const std::string pat = word(1 + rng() % 8);
        Matcher kmp = enter(pat, correctTable(pat));
        for (int t = 0; t < 5; ++t) {
            const std::string txt = word(rng() % 40);
            const std::size_t at = txt.find(pat);
            const std::int64_t n = static_cast<std::int64_t>(txt.size());
            const Found f = kmp.search(txt);
            if (at == std::string::npos) {
                EXPECT_EQ(f.offset, n) << pat << " in " << txt;
                EXPECT_EQ(f.steps, n) << pat << " in " << txt;
            } else {
                EXPECT_EQ(f.offset, static_cast<std::int64_t>(at)) << pat << " in " << txt;
                // The walk stops on the last byte of the first occurrence, so it has taken offset
                // + m steps.
                EXPECT_EQ(f.steps, f.offset + static_cast<std::int64_t>(pat.size()));
            }
        }
    }
}

// The stopping place follows from the count read: 3 values of "ab" fill row a and b's state 0, so
// the entry stops at b, state 1. 2147483648 is one above the 32-bit maximum and is refused, while
// -2147483648 still fits.
TEST(Search, CountsAndRefusals) {
    using Stop = Read;
    Output sink;
    const struct {
        std::string input;
        std::int64_t read;
        Stop stop;
        char letter;
        std::int32_t state;  // where the entry stopped
    } cases[] = {
        {"1 1 0 2", 4, Stop::taken, 0, 0},        {"1 1 0", 3, Stop::ended, 'b', 1},
        {"1 1 z 2", 2, Stop::refused, 'b', 0},    {" \n\t ", 0, Stop::ended, 'a', 0},
        {"2147483648", 0, Stop::refused, 'a', 0}, {"-2147483648 1 0 2", 4, Stop::taken, 0, 0},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        Input input(*in.rdbuf(), flushing(sink), false);
        KMP kmp("ab", input, sink);
        const KMP::Entry& e = kmp.entry();
        EXPECT_EQ(e.expected, 4) << c.input;
        EXPECT_EQ(e.read, c.read) << c.input;
        EXPECT_EQ(e.stop, c.stop) << c.input;
        // A complete entry has no stopping place to check; the 0, 0 in those cases are only
        // fillers.
        if (c.stop != Stop::taken) {
            EXPECT_EQ(e.letter, c.letter) << c.input;
            EXPECT_EQ(e.state, c.state) << c.input;
        }
    }
}

}  // namespace
